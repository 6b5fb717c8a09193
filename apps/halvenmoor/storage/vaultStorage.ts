// The notes application's one storage facade: every file operation goes to the desktop back end's command
// or, for a universe opened in a plain browser, to its folder handle. Each operation decides between the
// two once.
import { invoke } from "../../suite/web/hostBridge";
import { isDesktopApp } from "../../suite/web/ui/platform";
import { toRelativePath } from "../../universe/notePath";
import { normalizeRelativePath } from "../../universe/relativePath";
import type { VaultReadResult } from "../../universe/vaultSnapshot";
import {
  browserRootPath,
  copyBrowserPath,
  createBrowserFolder,
  deleteBrowserEntry,
  getBrowserFileHandle,
  moveBrowserPath,
  renameBrowserPath,
  scanBrowserUniverse,
  writeBrowserBinaryFile,
  writeBrowserFile,
} from "./browserFolder";
import { fileToBase64 } from "./imageLoader";
import { siblingPath, type ItemKind } from "../model/pathPlans";
import type { BrowserDirectoryHandle } from "./browserHandles";
import {
  CHANGED_EXTERNALLY,
  changedOnDisk,
  saveRequest,
} from "../workspace/model/saveRules";
import type { DocumentTab } from "../workspace/model/documentTabs";
import {
  parseIconMap,
  serializeIconMap,
  type IconMap,
} from "../explorer/model/explorerIcons";

export type VaultTarget =
  | { readonly kind: "browser"; readonly root: BrowserDirectoryHandle }
  | { readonly kind: "desktop"; readonly rootPath: string };

export type { PathChange } from "../model/pathPlans";

interface WriteResult {
  readonly ok: boolean;
  readonly path: string;
  readonly modifiedMs: number | null;
  readonly message?: string | null;
}

/** The root path the universe is known by: the folder's path, or the browser prefix and the folder's name. */
export const vaultRootPath = (target: VaultTarget): string =>
  target.kind === "browser" ? browserRootPath(target.root) : target.rootPath;

/** An `ok` false answer: a refusal the user can act on (a file changed on disk, a name taken), not a failed command. */
export class VaultWriteRefused extends Error {
  constructor(
    message: string,
    readonly modifiedMs: number | null,
  ) {
    super(message);
    this.name = "VaultWriteRefused";
  }
}

export const lostFolderAccessMessage =
  "This browser-opened universe lost access to its folder. Reopen the universe to grant access again.";

export function getVaultTarget(
  rootPath: string,
  handle: BrowserDirectoryHandle | undefined,
): VaultTarget {
  if (handle) return { kind: "browser", root: handle };
  if (!isDesktopApp()) throw new Error(lostFolderAccessMessage);
  return { kind: "desktop", rootPath };
}

async function written(
  command: string,
  args: Record<string, unknown>,
  fallback: string,
): Promise<WriteResult> {
  const result = await invoke<WriteResult>(command, args);
  if (!result.ok)
    throw new VaultWriteRefused(result.message || fallback, result.modifiedMs);
  return result;
}

export const OUTSIDE_UNIVERSE = "Resolved path is outside the vault.";

// A path that climbs out of the universe ("../x.md", "/etc/x") is refused here, before any command or
// folder handle sees it; "" (the universe folder) only where a folder is asked for.
function inside(relativePath: string, allowRoot = false): string {
  const normal = normalizeRelativePath(relativePath);
  if (normal === undefined || (normal === "" && !allowRoot))
    throw new Error(OUTSIDE_UNIVERSE);
  return relativePath;
}

const joinRoot = (rootPath: string, relativePath: string): string =>
  `${rootPath.replace(/[/\\]+$/, "")}/${relativePath}`;

/** A desktop save of a file by its absolute path; answers its new modification time. */
export async function saveFileAtPath(
  path: string,
  content: string,
  fallback = "Could not save file.",
  expectedModifiedMs: number | null = null,
): Promise<number | null> {
  return (
    await written("save_file", { path, content, expectedModifiedMs }, fallback)
  ).modifiedMs;
}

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

// The desktop back end refuses a changed file itself; a browser folder is checked here, just before the write.
async function writeBrowserChecked(
  root: BrowserDirectoryHandle,
  relativePath: string,
  content: string,
  expectedModifiedMs: number | null,
  conflictMessage: string,
): Promise<number | null> {
  if (expectedModifiedMs !== null) {
    const current = await browserModifiedMs(root, relativePath);
    if (changedOnDisk(expectedModifiedMs, current))
      throw new VaultWriteRefused(conflictMessage, current);
  }
  return writeBrowserFile(root, relativePath, content);
}

/**
 * Writes a universe file unless it changed on disk since `expectedModifiedMs` (null: no check); answers the
 * new modification time. A refusal rejects with `VaultWriteRefused`, any other failure with its own error.
 */
export async function saveVaultFile(
  target: VaultTarget,
  relativePath: string,
  content: string,
  expectedModifiedMs: number | null = null,
  fallback = "Could not save file.",
  conflictMessage = CHANGED_EXTERNALLY,
): Promise<number | null> {
  inside(relativePath);
  if (target.kind === "browser") {
    return writeBrowserChecked(
      target.root,
      relativePath,
      content,
      expectedModifiedMs,
      conflictMessage,
    );
  }
  return saveFileAtPath(
    joinRoot(target.rootPath, relativePath),
    content,
    fallback,
    expectedModifiedMs,
  );
}

/**
 * The one way a note's text reaches the disk (Ctrl+S, metadata autosave): the desktop writes the tab by its
 * absolute path, a browser folder by its universe-relative one; both refuse a file changed since it was read.
 */
export async function saveNoteFile(
  target: VaultTarget | null,
  tab: DocumentTab,
  fallback: string,
  conflictMessage = CHANGED_EXTERNALLY,
): Promise<number | null> {
  if (target?.kind === "browser") {
    return writeBrowserChecked(
      target.root,
      tab.path,
      tab.rawMarkdown,
      tab.modifiedMs ?? null,
      conflictMessage,
    );
  }
  const request = saveRequest(tab);
  return saveFileAtPath(
    request.path,
    request.content,
    fallback,
    request.expectedModifiedMs,
  );
}

export interface NewEntity {
  readonly parentPath: string;
  readonly entityType: string;
  readonly name: string;
  readonly browserPath: string;
  readonly browserContent: string;
}

export async function createVaultEntity(
  target: VaultTarget,
  entity: NewEntity,
): Promise<void> {
  inside(entity.parentPath, true);
  inside(entity.browserPath);
  if (target.kind === "browser") {
    await writeBrowserFile(
      target.root,
      entity.browserPath,
      entity.browserContent,
    );
    return;
  }
  await written(
    "create_entity",
    {
      vaultPath: target.rootPath,
      universePath: "",
      folderPath: entity.parentPath,
      entityType: entity.entityType,
      name: entity.name,
    },
    "Could not create entity.",
  );
}

export async function createVaultFolder(
  target: VaultTarget,
  relativePath: string,
): Promise<void> {
  inside(relativePath);
  if (target.kind === "browser")
    return createBrowserFolder(target.root, relativePath);
  await written(
    "create_folder",
    { vaultPath: target.rootPath, relativePath },
    "Could not create folder.",
  );
}

/** Renames in place; answers the new universe-relative path. */
export async function renameVaultPath(
  target: VaultTarget,
  relativePath: string,
  newName: string,
  kind: ItemKind,
): Promise<string> {
  inside(relativePath);
  if (target.kind === "browser")
    await renameBrowserPath(target.root, relativePath, newName, kind);
  else
    await written(
      "rename_path",
      { vaultPath: target.rootPath, relativePath, newName },
      "Could not rename item.",
    );
  return siblingPath(relativePath, newName);
}

/** The copy's universe-relative path. */
export async function duplicateVaultPath(
  target: VaultTarget,
  relativePath: string,
  kind: ItemKind,
  newPath: string,
): Promise<string> {
  inside(relativePath);
  inside(newPath);
  if (target.kind === "browser") {
    await copyBrowserPath(target.root, relativePath, newPath, kind);
    return newPath;
  }
  const result = await written(
    "duplicate_path",
    { vaultPath: target.rootPath, relativePath, targetName: null },
    "Could not duplicate item.",
  );
  return toRelativePath(target.rootPath, result.path);
}

export async function moveVaultPath(
  target: VaultTarget,
  relativePath: string,
  folder: string,
  kind: ItemKind,
): Promise<string> {
  inside(relativePath);
  inside(folder, true);
  if (target.kind === "browser")
    return moveBrowserPath(target.root, relativePath, folder, kind);
  const result = await written(
    "move_path",
    {
      vaultPath: target.rootPath,
      fromRelativePath: relativePath,
      toFolderRelativePath: folder,
    },
    "Could not move item.",
  );
  return toRelativePath(target.rootPath, result.path);
}

/** The system Trash on the desktop; a browser folder has none, so the entry is deleted there. */
export async function trashVaultPath(
  target: VaultTarget,
  relativePath: string,
  options: { readonly requireEmpty?: boolean } = {},
): Promise<void> {
  inside(relativePath);
  const requireEmpty = options.requireEmpty ?? false;
  if (target.kind === "browser")
    return deleteBrowserEntry(target.root, relativePath, !requireEmpty);
  await written(
    "trash_path",
    { vaultPath: target.rootPath, relativePath, requireEmpty },
    "Could not move item to Trash.",
  );
}

// ---- universes: reading, picking and creating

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

// ---- explorer extras: reveal, images and the icons file

interface CommandAnswer {
  readonly ok: boolean;
  readonly content?: string | null;
  readonly message?: string | null;
}

export async function revealPath(
  target: Extract<VaultTarget, { kind: "desktop" }>,
  absolutePath: string | null,
): Promise<void> {
  const result = absolutePath
    ? await invoke<CommandAnswer>("reveal_path", { path: absolutePath })
    : await invoke<CommandAnswer>("reveal_vault", {
        vaultPath: target.rootPath,
      });
  if (!result.ok) throw new Error(result.message ?? "Could not reveal.");
}

/** Stores a picked image: by its bytes in a browser folder, as Base64 through the back end on the desktop. */
export async function saveImageFile(
  target: VaultTarget,
  relativePath: string,
  file: { arrayBuffer(): Promise<ArrayBuffer> },
): Promise<void> {
  inside(relativePath);
  if (target.kind === "browser") {
    await writeBrowserBinaryFile(
      target.root,
      relativePath,
      await file.arrayBuffer(),
    );
    return;
  }
  const result = await invoke<CommandAnswer>("save_binary_file", {
    vaultPath: target.rootPath,
    relativePath,
    base64Content: await fileToBase64(file),
  });
  if (!result.ok) throw new Error(result.message || "Could not save image.");
}

const ICONS_PATH = ".orvanel/.halvenmoor/explorer-icons.json";

export async function readExplorerIcons(target: VaultTarget): Promise<IconMap> {
  try {
    if (target.kind === "browser") {
      const file = await (
        await getBrowserFileHandle(target.root, ICONS_PATH, false)
      ).getFile();
      return parseIconMap(await file.text());
    }
    const response = await invoke<CommandAnswer>("read_explorer_icons", {
      vaultPath: target.rootPath,
    });
    return response.ok ? parseIconMap(response.content ?? null) : {};
  } catch {
    return {};
  }
}

export async function saveExplorerIcons(
  target: VaultTarget,
  map: IconMap,
): Promise<void> {
  const content = serializeIconMap(map);
  try {
    if (target.kind === "browser") {
      await writeBrowserFile(target.root, ICONS_PATH, content);
      return;
    }
    const response = await invoke<CommandAnswer>("save_explorer_icons", {
      vaultPath: target.rootPath,
      content,
    });
    if (!response.ok)
      throw new Error(response.message || "Failed to save explorer icons");
  } catch (error) {
    console.error("Failed to save explorer icons:", error);
    throw error;
  }
}
