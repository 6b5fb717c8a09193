// The start-up screen while the last universe is read, before anything else is drawn.
import { AppIcon } from "../../suite/web/shell/appIcons";
import "./chrome.css";

export function LoadingScreen({
  message = "Preparing your workspace…",
}: {
  message?: string;
}) {
  return (
    <div
      className="brand-loading"
      role="status"
      aria-live="polite"
      aria-busy="true"
    >
      <div className="brand-loading-content">
        <div className="brand-loading-mark">
          <span className="brand-loading-glow" aria-hidden="true" />
          <AppIcon app="halvenmoor" size={72} />
        </div>
        <h1>Halvenmoor</h1>
        <p>Universe-first Markdown workspace</p>
        <p className="brand-loading-status">
          <span className="brand-loading-pulse" aria-hidden="true" />
          {message}
        </p>
      </div>
    </div>
  );
}
