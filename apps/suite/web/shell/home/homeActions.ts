// What the home's buttons do. The shell hands in the bridge, the prompt and its own state changes,
// so the rules run the same in the page and in tests.
import { errorText } from "../../ui/update/updateState";

export interface HomeActionContext {
  desktop: boolean;
  invoke<T>(command: string, args?: Record<string, unknown>): Promise<T>;
  prompt(title: string, placeholder: string, defaultValue: string): Promise<string | null>;
  reveal(path: string): Promise<void>;
  setMessage(message: string | null): void;
  applyUniverse(path: string): void;
}

interface CreateUniverseReply {
  ok: boolean;
  path?: string;
  message?: string | null;
}

// Desktop-only actions in a plain browser say so, worded like the reveal's notice.
export const OPEN_NEEDS_DESKTOP = "Opening a universe folder is only available in the desktop app.";
export const CREATE_NEEDS_DESKTOP = "Creating a universe folder is only available in the desktop app.";
export const REVEAL_NEEDS_DESKTOP = "Finder / Explorer is only available in the desktop app.";

export async function openUniverse(context: HomeActionContext): Promise<void> {
  if (!context.desktop) {
    context.setMessage(OPEN_NEEDS_DESKTOP);
    return;
  }
  context.setMessage("Opening universe...");
  try {
    const chosen = await context.invoke<string | null>("open_vault_dialog");
    if (!chosen) {
      context.setMessage(null);
      return;
    }
    context.applyUniverse(chosen);
    context.setMessage(null);
  } catch (error) {
    context.setMessage(errorText(error));
  }
}

export async function createUniverse(context: HomeActionContext): Promise<void> {
  if (!context.desktop) {
    context.setMessage(CREATE_NEEDS_DESKTOP);
    return;
  }
  try {
    const parent = await context.invoke<string | null>("open_vault_dialog");
    if (!parent) return;
    const name = (await context.prompt("Nombre del universo", "Ej: Mi universo", "Mi universo"))?.trim();
    if (!name) return;
    const reply = await context.invoke<CreateUniverseReply>("create_universe", { vaultPath: parent, name });
    if (!reply?.ok || !reply.path) throw new Error(reply?.message || "Could not create universe.");
    context.applyUniverse(reply.path);
  } catch (error) {
    context.setMessage(errorText(error));
  }
}

export async function revealRecentUniverse(context: HomeActionContext, path: string): Promise<void> {
  if (!context.desktop) {
    context.setMessage(REVEAL_NEEDS_DESKTOP);
    return;
  }
  try {
    await context.reveal(path);
    context.setMessage(null);
  } catch (error) {
    context.setMessage(errorText(error));
  }
}
