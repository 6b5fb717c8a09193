// The explorer's file-system steps over a universe target: each one goes through the notes storage
// facade, so a desktop universe and a browser-opened folder behave alike.
import { invoke } from "../../../suite/web/hostBridge";
import { siblingPath, type ItemKind } from "../../model/pathPlans";
import {
  createVaultEntity,
  createVaultFolder,
  duplicateVaultPath,
  moveVaultPath,
  renameVaultPath,
  saveVaultFile,
  trashVaultPath,
  type NewEntity,
  type VaultTarget,
} from "../../storage/vaultStorage";
import {
  getBrowserFileHandle,
  writeBrowserBinaryFile,
  writeBrowserFile,
} from "../../storage/browserFolder";
import { fileToBase64 } from "../../storage/imageLoader";
import {
  parseIconMap,
  serializeIconMap,
  type IconMap,
} from "../model/explorerIcons";

interface CommandAnswer {
  readonly ok: boolean;
  readonly content?: string | null;
  readonly message?: string | null;
}

export const createFolder = (target: VaultTarget, relativePath: string) =>
  createVaultFolder(target, relativePath);

/** Writes a whole file without a conflict check (callers check first that a new file's path is free). */
export async function writeFile(
  target: VaultTarget,
  relativePath: string,
  content: string,
  failure: string,
): Promise<void> {
  await saveVaultFile(target, relativePath, content, failure);
}

/** Renames in place; answers the new universe-relative path. */
export async function renamePath(
  target: VaultTarget,
  relativePath: string,
  newName: string,
  kind: ItemKind,
): Promise<string> {
  await renameVaultPath(target, relativePath, newName, kind);
  return siblingPath(relativePath, newName);
}

export const movePath = (
  target: VaultTarget,
  relativePath: string,
  folder: string,
  kind: ItemKind,
): Promise<string> => moveVaultPath(target, relativePath, folder, kind);

/** The copy's path: the desktop picks the free name itself, a browser folder takes `newPath`. */
export const duplicatePath = (
  target: VaultTarget,
  relativePath: string,
  kind: ItemKind,
  newPath: string,
): Promise<string> => duplicateVaultPath(target, relativePath, kind, newPath);

/** The system Trash on the desktop; a browser folder has none, so the entry is deleted there. */
export const trashPath = (
  target: VaultTarget,
  relativePath: string,
  requireEmpty: boolean,
): Promise<void> => trashVaultPath(target, relativePath, { requireEmpty });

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

export const createEntity = (target: VaultTarget, entity: NewEntity) =>
  createVaultEntity(target, entity);

/** Stores a picked image: by its bytes in a browser folder, as Base64 through the back end on the desktop. */
export async function saveImageFile(
  target: VaultTarget,
  relativePath: string,
  file: { arrayBuffer(): Promise<ArrayBuffer> },
): Promise<void> {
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
