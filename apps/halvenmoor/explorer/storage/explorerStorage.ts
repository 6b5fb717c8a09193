// The explorer's file-system steps over a universe target. Kept in one module so they can be
// pointed at the shared storage facade without touching the operations that order them.
import { invoke } from "../../../suite/web/hostBridge";
import { toRelativePath } from "../../model/notePath";
import {
  writeRelative,
  type VaultTarget,
  type WriteResult,
} from "../../workspace/storage/universeStorage";
import {
  parseIconMap,
  serializeIconMap,
  type IconMap,
} from "../model/explorerIcons";

export const BROWSER_UNSUPPORTED =
  "This file operation is only available in the desktop app for now.";

interface IconsResponse {
  readonly ok: boolean;
  readonly content: string | null;
  readonly message: string | null;
}

function desktopRoot(target: VaultTarget): string {
  if (target.kind !== "desktop") throw new Error(BROWSER_UNSUPPORTED);
  return target.rootPath;
}

/** A write answer as the new universe-relative path, or the refusal as an error. */
function relativeResult(
  target: VaultTarget,
  result: WriteResult,
  fallback: string,
): string {
  if (!result.ok) throw new Error(result.message ?? fallback);
  return toRelativePath(target.rootPath, result.path ?? "");
}

export async function createFolder(
  target: VaultTarget,
  relativePath: string,
): Promise<void> {
  if (target.kind === "browser") {
    let folder = target.handle;
    for (const segment of relativePath.split("/"))
      folder = await folder.getDirectoryHandle(segment, { create: true });
    return;
  }
  const result = await invoke<WriteResult>("create_folder", {
    vaultPath: target.rootPath,
    relativePath,
  });
  relativeResult(target, result, "Could not create folder.");
}

/** Writes a whole file (callers check first that a new file's path is free). */
export async function writeFile(
  target: VaultTarget,
  relativePath: string,
  content: string,
  failure: string,
): Promise<void> {
  const result = await writeRelative(target, relativePath, content, null);
  if (!result.ok) throw new Error(result.message ?? failure);
}

export async function renamePath(
  target: VaultTarget,
  relativePath: string,
  newName: string,
): Promise<string> {
  const result = await invoke<WriteResult>("rename_path", {
    vaultPath: desktopRoot(target),
    relativePath,
    newName,
  });
  return relativeResult(target, result, "Could not rename.");
}

export async function movePath(
  target: VaultTarget,
  fromRelativePath: string,
  toFolderRelativePath: string,
): Promise<string> {
  const result = await invoke<WriteResult>("move_path", {
    vaultPath: desktopRoot(target),
    fromRelativePath,
    toFolderRelativePath,
  });
  return relativeResult(target, result, "Could not move.");
}

export async function duplicatePath(
  target: VaultTarget,
  relativePath: string,
  targetName: string,
): Promise<string> {
  const result = await invoke<WriteResult>("duplicate_path", {
    vaultPath: desktopRoot(target),
    relativePath,
    targetName,
  });
  return relativeResult(target, result, "Could not duplicate.");
}

/** Moves to the system Trash; a failure leaves the item where it was and is thrown. */
export async function trashPath(
  target: VaultTarget,
  relativePath: string,
  requireEmpty: boolean,
): Promise<void> {
  const result = await invoke<WriteResult>("trash_path", {
    vaultPath: desktopRoot(target),
    relativePath,
    requireEmpty,
  });
  if (!result.ok) throw new Error(result.message ?? "Could not move to Trash.");
}

export async function revealPath(
  target: VaultTarget,
  absolutePath: string | null,
): Promise<void> {
  const root = desktopRoot(target);
  const result = absolutePath
    ? await invoke<WriteResult>("reveal_path", { path: absolutePath })
    : await invoke<WriteResult>("reveal_vault", { vaultPath: root });
  if (!result.ok) throw new Error(result.message ?? "Could not reveal.");
}

export async function createEntity(
  target: VaultTarget,
  folderPath: string,
  entityType: string,
  name: string,
): Promise<string> {
  const result = await invoke<WriteResult>("create_entity", {
    vaultPath: desktopRoot(target),
    universePath: "",
    folderPath,
    entityType,
    name,
  });
  return relativeResult(target, result, "Could not create note.");
}

export async function saveBinaryFile(
  target: VaultTarget,
  relativePath: string,
  base64Content: string,
): Promise<void> {
  const result = await invoke<WriteResult>("save_binary_file", {
    vaultPath: desktopRoot(target),
    relativePath,
    base64Content,
  });
  if (!result.ok) throw new Error(result.message ?? "Could not save image.");
}

const ICONS_PATH = ".orvanel/.halvenmoor/explorer-icons.json";

export async function readExplorerIcons(target: VaultTarget): Promise<IconMap> {
  try {
    if (target.kind === "browser") {
      let folder = target.handle;
      const segments = ICONS_PATH.split("/");
      for (const segment of segments.slice(0, -1))
        folder = await folder.getDirectoryHandle(segment);
      const file = await (
        await folder.getFileHandle(segments[segments.length - 1])
      ).getFile();
      return parseIconMap(await file.text());
    }
    const response = await invoke<IconsResponse>("read_explorer_icons", {
      vaultPath: target.rootPath,
    });
    return response.ok ? parseIconMap(response.content) : {};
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
      await writeFile(
        target,
        ICONS_PATH,
        content,
        "Failed to save explorer icons",
      );
      return;
    }
    const response = await invoke<IconsResponse>("save_explorer_icons", {
      vaultPath: target.rootPath,
      content,
    });
    if (!response.ok)
      throw new Error(response.message ?? "Failed to save explorer icons");
  } catch (error) {
    console.error("Failed to save explorer icons:", error);
    throw error;
  }
}
