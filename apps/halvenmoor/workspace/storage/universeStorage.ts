// The workspace's reads and writes of a universe: the desktop bridge commands, or a browser folder
// handle. A narrow stand-in for the shared storage facade; the workspace calls only these.
import { invoke } from "../../../suite/web/hostBridge";
import type { VaultFile, VaultReadResult } from "../../model/vaultSnapshot";
import { CHANGED_EXTERNALLY, changedOnDisk } from "../model/saveRules";
import {
  getBrowserFileHandle,
  writeBrowserFile,
} from "../../storage/browserFolder";
import type { BrowserDirectoryHandle } from "../../storage/browserHandles";

export interface WriteResult {
  readonly ok: boolean;
  readonly path: string | null;
  readonly modifiedMs: number | null;
  readonly message: string | null;
}

export const BROWSER_ROOT_PREFIX = "browser:";
export const FOLDER_ACCESS_EXPIRED =
  "Folder access expired. Reopen this universe from the Home screen.";

export const readDesktopUniverse = (path: string): Promise<VaultReadResult> =>
  invoke<VaultReadResult>("index_vault", { path });

export const pickDesktopFolder = (): Promise<string | null> =>
  invoke<string | null>("open_vault_dialog");

export const createDesktopUniverse = (
  vaultPath: string,
  name: string,
): Promise<WriteResult> =>
  invoke<WriteResult>("create_universe", { vaultPath, name });

export const saveDesktopFile = (
  path: string,
  content: string,
  expectedModifiedMs: number | null,
): Promise<WriteResult> =>
  invoke<WriteResult>("save_file", { path, content, expectedModifiedMs });

// ---- browser folders (File System Access)

const textExtensions = new Set(["md", "json", "yaml"]);

function isTextPath(path: string): boolean {
  const dot = path.lastIndexOf(".");
  return (
    dot > path.lastIndexOf("/") &&
    textExtensions.has(path.slice(dot + 1).toLowerCase())
  );
}

export async function scanBrowserFolder(
  handle: BrowserDirectoryHandle,
): Promise<VaultReadResult> {
  const rootPath = BROWSER_ROOT_PREFIX + handle.name;
  const files: VaultFile[] = [];
  const directories: string[] = [];
  const errors: { relativePath: string; message: string }[] = [];
  const walk = async (
    folder: BrowserDirectoryHandle,
    prefix: string,
  ): Promise<void> => {
    for await (const [name, entry] of folder.entries()) {
      const relativePath = prefix + name;
      if (name === ".git") continue;
      if (entry.kind === "directory") {
        directories.push(relativePath);
        await walk(entry, `${relativePath}/`);
        continue;
      }
      try {
        const file = await entry.getFile();
        const text = isTextPath(relativePath);
        files.push({
          relativePath,
          absolutePath: "",
          content: text ? await file.text() : "",
          binary: !text,
          modifiedMs: file.lastModified,
        });
      } catch (error) {
        errors.push({
          relativePath,
          message: error instanceof Error ? error.message : String(error),
        });
      }
    }
  };
  await walk(handle, "");
  const byPath = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);
  files.sort((a, b) => byPath(a.relativePath, b.relativePath));
  directories.sort(byPath);
  return { rootPath, files, directories, errors };
}

/** Writes unless the file changed since `expectedModifiedMs`; answers like the desktop command. */
export async function saveBrowserFile(
  root: BrowserDirectoryHandle,
  relativePath: string,
  content: string,
  expectedModifiedMs: number | null,
  conflictMessage = CHANGED_EXTERNALLY,
): Promise<WriteResult> {
  let current: number | null = null;
  try {
    current = (await (await getBrowserFileHandle(root, relativePath, false)).getFile())
      .lastModified;
  } catch {
    current = null;
  }
  if (changedOnDisk(expectedModifiedMs, current))
    return {
      ok: false,
      path: relativePath,
      modifiedMs: current,
      message: conflictMessage,
    };
  return {
    ok: true,
    path: relativePath,
    modifiedMs: await writeBrowserFile(root, relativePath, content),
    message: null,
  };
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

// ---- one target for either kind

export type VaultTarget =
  | { readonly kind: "desktop"; readonly rootPath: string }
  | {
      readonly kind: "browser";
      readonly rootPath: string;
      readonly handle: BrowserDirectoryHandle;
    };

export function readTarget(target: VaultTarget): Promise<VaultReadResult> {
  return target.kind === "browser"
    ? scanBrowserFolder(target.handle)
    : readDesktopUniverse(target.rootPath);
}

const joinRoot = (root: string, relativePath: string) =>
  `${root.replace(/[/\\]+$/, "")}/${relativePath}`;

/** A conflict-checked write of a universe-relative path. */
export function writeRelative(
  target: VaultTarget,
  relativePath: string,
  content: string,
  expectedModifiedMs: number | null,
  conflictMessage?: string,
): Promise<WriteResult> {
  if (target.kind === "browser")
    return saveBrowserFile(
      target.handle,
      relativePath,
      content,
      expectedModifiedMs,
      conflictMessage,
    );
  return saveDesktopFile(
    joinRoot(target.rootPath, relativePath),
    content,
    expectedModifiedMs,
  );
}
