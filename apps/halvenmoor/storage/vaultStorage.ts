// One storage facade for the notes workspace: every file operation goes to the desktop back end's command or,
// for a universe opened in a plain browser, to its folder handle.
import { invoke } from "../../suite/web/hostBridge";
import { isDesktopApp } from "../../suite/web/ui/platform";
import { toRelativePath } from "../../universe/notePath";
import {
  browserRootPath,
  copyBrowserPath,
  createBrowserFolder,
  deleteBrowserEntry,
  moveBrowserPath,
  renameBrowserPath,
  writeBrowserFile,
} from "./browserFolder";
import type { ItemKind } from "../model/pathPlans";
import type { BrowserDirectoryHandle } from "./browserHandles";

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

export function getVaultTarget(rootPath: string, handle: BrowserDirectoryHandle | undefined): VaultTarget {
  if (handle) return { kind: "browser", root: handle };
  if (!isDesktopApp()) throw new Error(lostFolderAccessMessage);
  return { kind: "desktop", rootPath };
}

async function written(command: string, args: Record<string, unknown>, fallback: string): Promise<WriteResult> {
  const result = await invoke<WriteResult>(command, args);
  if (!result.ok) throw new VaultWriteRefused(result.message || fallback, result.modifiedMs);
  return result;
}

const joinRoot = (rootPath: string, relativePath: string): string => `${rootPath.replace(/[/\\]+$/, "")}/${relativePath}`;

/** A desktop save of a file by its absolute path; answers its new modification time. */
export async function saveFileAtPath(
  path: string,
  content: string,
  fallback = "Could not save file.",
  expectedModifiedMs: number | null = null,
): Promise<number | null> {
  return (await written("save_file", { path, content, expectedModifiedMs }, fallback)).modifiedMs;
}

/** Writes the note's text; answers its new modification time. A desktop save refuses a file changed meanwhile. */
export async function saveVaultFile(
  target: VaultTarget,
  relativePath: string,
  content: string,
  fallback = "Could not save file.",
  expectedModifiedMs: number | null = null,
): Promise<number | null> {
  if (target.kind === "browser") return writeBrowserFile(target.root, relativePath, content);
  return saveFileAtPath(joinRoot(target.rootPath, relativePath), content, fallback, expectedModifiedMs);
}

export interface NewEntity {
  readonly parentPath: string;
  readonly entityType: string;
  readonly name: string;
  readonly browserPath: string;
  readonly browserContent: string;
}

export async function createVaultEntity(target: VaultTarget, entity: NewEntity): Promise<void> {
  if (target.kind === "browser") {
    await writeBrowserFile(target.root, entity.browserPath, entity.browserContent);
    return;
  }
  await written(
    "create_entity",
    { vaultPath: target.rootPath, universePath: "", folderPath: entity.parentPath, entityType: entity.entityType, name: entity.name },
    "Could not create entity.",
  );
}

export async function createVaultFolder(target: VaultTarget, relativePath: string): Promise<void> {
  if (target.kind === "browser") return createBrowserFolder(target.root, relativePath);
  await written("create_folder", { vaultPath: target.rootPath, relativePath }, "Could not create folder.");
}

export async function renameVaultPath(target: VaultTarget, relativePath: string, newName: string, kind: ItemKind): Promise<void> {
  if (target.kind === "browser") {
    await renameBrowserPath(target.root, relativePath, newName, kind);
    return;
  }
  await written("rename_path", { vaultPath: target.rootPath, relativePath, newName }, "Could not rename item.");
}

/** The copy's universe-relative path. */
export async function duplicateVaultPath(
  target: VaultTarget,
  relativePath: string,
  kind: ItemKind,
  newPath: string,
): Promise<string> {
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

export async function moveVaultPath(target: VaultTarget, relativePath: string, folder: string, kind: ItemKind): Promise<string> {
  if (target.kind === "browser") return moveBrowserPath(target.root, relativePath, folder, kind);
  const result = await written(
    "move_path",
    { vaultPath: target.rootPath, fromRelativePath: relativePath, toFolderRelativePath: folder },
    "Could not move item.",
  );
  return toRelativePath(target.rootPath, result.path);
}

export async function trashVaultPath(
  target: VaultTarget,
  relativePath: string,
  options: { readonly requireEmpty?: boolean } = {},
): Promise<void> {
  const requireEmpty = options.requireEmpty ?? false;
  if (target.kind === "browser") return deleteBrowserEntry(target.root, relativePath, !requireEmpty);
  await written("trash_path", { vaultPath: target.rootPath, relativePath, requireEmpty }, "Could not move item to Trash.");
}
