import { createRoot } from "react-dom/client";
import { StrictMode, type ReactNode } from "react";
import { DEVELOPMENT_VERSION } from "./hostServices";
import { installThemePalettes } from "./themes/palettes";

export { DEVELOPMENT_VERSION };

export const HOST_APP_NAME = "vorne-suite";

// Sets the two page globals and renders `app` on #root, over the theme palettes.
export function bootPage(doc: Document, app: ReactNode): void {
  const win = doc.defaultView as Window;
  win.__ORVANEL_VORNE_HOST_APP__ = HOST_APP_NAME;
  win.__ORVANEL_VORNE_VERSION__ = DEVELOPMENT_VERSION;
  const container = doc.getElementById("root");
  if (!container) throw new Error("Missing React root.");
  installThemePalettes(doc);
  createRoot(container).render(<StrictMode>{app}</StrictMode>);
}
