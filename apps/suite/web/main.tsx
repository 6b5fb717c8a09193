import { bootPage } from "./boot";
import { SuiteRoot } from "./shell/SuiteRoot";
import "./suite.css";

bootPage(document, <SuiteRoot />);
