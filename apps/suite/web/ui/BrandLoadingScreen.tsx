// The start-up screen of an application while its universe is read: its mark, name and line, and
// what it is doing. Each application styles it under its own root.
import { AppIcon } from "./appIcons";
import type { AppId } from "./suiteApps";

export function BrandLoadingScreen({
  app,
  title,
  line,
  message,
  iconSize,
  orbit = false,
  element: Element = "div",
}: {
  app: AppId;
  title: string;
  line: string;
  message: string;
  iconSize: number;
  orbit?: boolean;
  /** An application whose loading screen is its whole main area renders it as `main`. */
  element?: "div" | "main";
}) {
  return (
    <Element
      className={`brand-loading brand-loading-${app}`}
      role="status"
      aria-live="polite"
      aria-busy="true"
    >
      {orbit && <div className="brand-loading-orbit" aria-hidden="true" />}
      <div className="brand-loading-content">
        <div className="brand-loading-mark">
          <span
            className="brand-loading-glow brand-loading-mark-glow"
            aria-hidden="true"
          />
          <AppIcon app={app} size={iconSize} />
        </div>
        <h1>{title}</h1>
        <p>{line}</p>
        <p className="brand-loading-status">
          <span className="brand-loading-pulse" aria-hidden="true" />
          {message}
        </p>
      </div>
    </Element>
  );
}
