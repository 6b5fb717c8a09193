import { bootPage } from "./boot";
import { installQuitGuard } from "./quitGuard";
import { askHostInfo } from "./shell/hooks/useHostInfo";
import { SuiteRoot } from "./shell/SuiteRoot";
import { isDesktopApp } from "./ui/platform";
import "./suite.css";

installQuitGuard();
if (isDesktopApp()) void askHostInfo();
bootPage(document, <SuiteRoot />);
