import { bootPage } from "./boot";
import { SuitePlaceholder } from "./SuitePlaceholder";
import "./suite.css";

bootPage(document, <SuitePlaceholder />);
