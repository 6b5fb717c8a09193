import { bootPage } from "./boot";
import { installQuitGuard } from "./quitGuard";
import { SuiteRoot } from "./shell/SuiteRoot";
import "./suite.css";

installQuitGuard();
bootPage(document, <SuiteRoot />);
