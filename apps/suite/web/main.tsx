import { bootPage } from "./boot";
import { installQuitGuard } from "./quitGuard";
import { installReplyReader } from "./replies/replyReader";
import { askHostInfo } from "./shell/hooks/useHostInfo";
import { SuiteRoot } from "./shell/SuiteRoot";
import { isDesktopApp } from "./ui/platform";
import "./suite.css";

installQuitGuard();
installReplyReader();
if (isDesktopApp()) void askHostInfo();
bootPage(document, <SuiteRoot />);
