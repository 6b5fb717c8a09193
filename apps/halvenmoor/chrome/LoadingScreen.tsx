// The start-up screen while the last universe is read, before anything else is drawn.
import { BrandLoadingScreen } from "../../suite/web/ui/BrandLoadingScreen";
import "./chrome.css";

export function LoadingScreen({
  message = "Preparing your workspace…",
}: {
  message?: string;
}) {
  return (
    <BrandLoadingScreen
      app="halvenmoor"
      title="Halvenmoor"
      line="Universe-first Markdown workspace"
      message={message}
      iconSize={72}
    />
  );
}
