// What a choice of the suite's native menu asks the shell to do, read from the item's id.
import { isAppId, type AppId } from "../ui/suiteApps";

export type SuiteMenuAction =
  | { readonly kind: "app"; readonly app: AppId }
  | { readonly kind: "toggle-style-mode" }
  | { readonly kind: "style"; readonly style: string }
  | { readonly kind: "update" }
  | { readonly kind: "version-control" }
  | { readonly kind: "about" };

const APP_PREFIX = "suite:app:";
const STYLE_PREFIX = "suite:style:";

// Ids the suite does not know (or that name no application) ask for nothing.
export function readSuiteMenuAction(payload: unknown): SuiteMenuAction | null {
  const id = String(payload);
  if (id.startsWith(APP_PREFIX)) {
    const app = id.slice(APP_PREFIX.length);
    return isAppId(app) ? { kind: "app", app } : null;
  }
  if (id === "suite:style:toggle-mode") return { kind: "toggle-style-mode" };
  if (id.startsWith(STYLE_PREFIX)) return { kind: "style", style: id.slice(STYLE_PREFIX.length) };
  if (id === "suite:update:check") return { kind: "update" };
  if (id === "suite:version-control:open") return { kind: "version-control" };
  if (id === "suite:help:about") return { kind: "about" };
  return null;
}
