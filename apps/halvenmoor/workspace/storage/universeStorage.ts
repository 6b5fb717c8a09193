// What the workspace adds to the storage facade: reading, picking and creating a universe, and a write
// that refuses a file changed since it was read in a browser folder too (the desktop back end checks itself).
import { invoke } from "../../../suite/web/hostBridge";
import type { VaultReadResult } from "../../../universe/vaultSnapshot";
import { CHANGED_EXTERNALLY, changedOnDisk } from "../model/saveRules";
import {
  getBrowserFileHandle,
  scanBrowserUniverse,
} from "../../storage/browserFolder";
import type { BrowserDirectoryHandle } from "../../storage/browserHandles";
import {
  saveVaultFile,
  VaultWriteRefused,
  type VaultTarget,
} from "../../storage/vaultStorage";

export const FOLDER_ACCESS_EXPIRED =
  "Folder access expired. Reopen this universe from the Home screen.";

interface CreatedUniverse {
  readonly ok: boolean;
  readonly path: string | null;
  readonly message: string | null;
}

export const pickDesktopFolder = (): Promise<string | null> =>
  invoke<string | null>("open_vault_dialog");

/** The new universe's folder path. */
export async function createDesktopUniverse(
  vaultPath: string,
  name: string,
): Promise<string> {
  const created = await invoke<CreatedUniverse>("create_universe", {
    vaultPath,
    name,
  });
  if (!created.ok || !created.path)
    throw new Error(created.message || "Could not create universe.");
  return created.path;
}

export const readUniverse = (target: VaultTarget): Promise<VaultReadResult> =>
  target.kind === "browser"
    ? scanBrowserUniverse(target.root)
    : invoke<VaultReadResult>("index_vault", { path: target.rootPath });

async function browserModifiedMs(
  root: BrowserDirectoryHandle,
  relativePath: string,
): Promise<number | null> {
  try {
    return (
      await (await getBrowserFileHandle(root, relativePath, false)).getFile()
    ).lastModified;
  } catch {
    return null;
  }
}

/**
 * Writes a universe file unless it changed on disk since `expectedModifiedMs` (null: no check); answers the
 * new modification time. A refusal rejects with `VaultWriteRefused`, any other failure with its own error.
 */
export async function saveCheckedFile(
  target: VaultTarget,
  relativePath: string,
  content: string,
  expectedModifiedMs: number | null,
  fallback = "Could not save file.",
  conflictMessage = CHANGED_EXTERNALLY,
): Promise<number | null> {
  if (target.kind === "browser") {
    const current = await browserModifiedMs(target.root, relativePath);
    if (changedOnDisk(expectedModifiedMs, current))
      throw new VaultWriteRefused(conflictMessage, current);
  }
  return saveVaultFile(
    target,
    relativePath,
    content,
    fallback,
    expectedModifiedMs,
  );
}

export async function pickBrowserFolder(): Promise<BrowserDirectoryHandle | null> {
  const picker = (
    window as {
      showDirectoryPicker?: (options?: {
        mode?: string;
      }) => Promise<BrowserDirectoryHandle>;
    }
  ).showDirectoryPicker;
  if (typeof picker !== "function") {
    throw new Error(
      "The folder picker is unavailable in this browser. Use a Chromium-based browser (Chrome, Edge or Brave) or the desktop application.",
    );
  }
  if (navigator.userAgent.includes("Electron")) {
    throw new Error(
      "The folder picker is restricted in this embedded browser. Use the desktop application.",
    );
  }
  const isAbort = (error: unknown) =>
    error instanceof DOMException && error.name === "AbortError";
  try {
    return await picker.call(window, { mode: "readwrite" });
  } catch (error) {
    if (!isAbort(error)) throw error;
  }
  try {
    return await picker.call(window);
  } catch (error) {
    if (isAbort(error)) return null;
    throw error;
  }
}
