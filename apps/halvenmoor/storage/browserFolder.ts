// A universe opened in a plain browser: its folder handle read and written with the same path rules as the
// desktop (confined, forward slashes, hidden segments only inside the data folder).
import { compareText } from "../../universe/collation";
import { dataFolder } from "../../universe/universeFiles";
import type {
  VaultFile,
  VaultReadError,
  VaultReadResult,
} from "../../universe/vaultSnapshot";
import type { ItemKind } from "../model/pathPlans";
import type {
  BrowserDirectoryHandle,
  BrowserFileHandle,
} from "./browserHandles";

/** A browser-opened universe is known (recent lists, sessions) by this prefix and its folder's name. */
export const browserRootPrefix = "browser:";
export const browserRootPath = (root: BrowserDirectoryHandle): string =>
  `${browserRootPrefix}${root.name}`;

const textExtensions = /\.(md|yaml|json)$/i;
export const browserImageExtensions = /\.(png|jpe?g|gif|webp|svg|bmp|avif)$/i;

const errorText = (error: unknown): string =>
  error instanceof Error ? error.message : String(error);

/** The segments of a checked path (empty for the root where `allowRoot`); throws the rule's sentence. */
export function checkBrowserPath(path: string, allowRoot = false): string[] {
  if (path === "") {
    if (allowRoot) return [];
    throw new Error("Path is required.");
  }
  if (
    /^[A-Za-z]:/.test(path) ||
    path.startsWith("/") ||
    path.startsWith("\\")
  ) {
    throw new Error("Browser vault paths must be relative.");
  }
  if (path.includes("\0"))
    throw new Error("Browser vault paths cannot contain null bytes.");
  if (path.includes("\\"))
    throw new Error("Browser vault paths must use forward slashes.");
  const segments = path.split("/");
  segments.forEach((segment, index) => {
    if (segment === "" || segment === "." || segment === "..") {
      throw new Error(
        "Browser vault paths cannot contain empty or traversal segments.",
      );
    }
    const insideDataFolder =
      index === 0 ? segment === dataFolder : segments[0] === dataFolder;
    if (segment.startsWith(".") && !insideDataFolder) {
      throw new Error(
        "Browser vault paths can only use hidden segments inside .orvanel.",
      );
    }
  });
  return segments;
}

/** Asks for write access where the browser knows permissions; a refusal leaves the folder read-only. */
export async function ensureBrowserWritePermission(
  root: BrowserDirectoryHandle,
): Promise<void> {
  if (!root.queryPermission || !root.requestPermission) return;
  try {
    if ((await root.queryPermission({ mode: "readwrite" })) === "granted")
      return;
    if ((await root.requestPermission({ mode: "readwrite" })) !== "granted") {
      console.warn("Write permission for the selected folder was not granted.");
    }
  } catch (error) {
    if (error instanceof DOMException && error.name === "AbortError") return;
    console.warn(error);
  }
}

async function folderAt(
  root: BrowserDirectoryHandle,
  segments: readonly string[],
  create: boolean,
) {
  let folder = root;
  for (const segment of segments)
    folder = await folder.getDirectoryHandle(segment, { create });
  return folder;
}

export async function getBrowserFileHandle(
  root: BrowserDirectoryHandle,
  path: string,
  create: boolean,
): Promise<BrowserFileHandle> {
  const segments = checkBrowserPath(path);
  const folder = await folderAt(root, segments.slice(0, -1), create);
  return folder.getFileHandle(segments[segments.length - 1], { create });
}

async function writeData(
  root: BrowserDirectoryHandle,
  path: string,
  data: string | ArrayBuffer | Uint8Array,
): Promise<number> {
  await ensureBrowserWritePermission(root);
  const handle = await getBrowserFileHandle(root, path, true);
  const writable = await handle.createWritable();
  await writable.write(data);
  await writable.close();
  return (await handle.getFile()).lastModified;
}

/** Replaces the file's text (creating it and its folders); answers its last-modified time. */
export function writeBrowserFile(
  root: BrowserDirectoryHandle,
  path: string,
  text: string,
): Promise<number> {
  return writeData(root, path, text);
}

export function writeBrowserBinaryFile(
  root: BrowserDirectoryHandle,
  path: string,
  data: ArrayBuffer | Uint8Array,
): Promise<number> {
  return writeData(root, path, data);
}

export async function createBrowserFolder(
  root: BrowserDirectoryHandle,
  path: string,
): Promise<void> {
  await ensureBrowserWritePermission(root);
  await folderAt(root, checkBrowserPath(path), true);
}

export async function deleteBrowserEntry(
  root: BrowserDirectoryHandle,
  path: string,
  recursive: boolean,
): Promise<void> {
  await ensureBrowserWritePermission(root);
  const segments = checkBrowserPath(path);
  const parent = await folderAt(root, segments.slice(0, -1), false);
  if (!parent.removeEntry)
    throw new Error(
      "This browser does not support deleting files from a selected folder.",
    );
  await parent.removeEntry(segments[segments.length - 1], { recursive });
}

const isNotFound = (error: unknown): boolean =>
  error instanceof DOMException
    ? error.name === "NotFoundError"
    : /not found|was not found/i.test(errorText(error));
const isWrongKind = (error: unknown): boolean =>
  error instanceof DOMException && error.name === "TypeMismatchError";

async function ensureTargetFree(
  root: BrowserDirectoryHandle,
  path: string,
): Promise<void> {
  const segments = checkBrowserPath(path);
  let parent: BrowserDirectoryHandle;
  try {
    parent = await folderAt(root, segments.slice(0, -1), false);
  } catch (error) {
    if (isNotFound(error)) return;
    throw new Error(`Could not inspect target path: ${path}`);
  }
  const name = segments[segments.length - 1];
  for (const probe of [
    () => parent.getFileHandle(name),
    () => parent.getDirectoryHandle(name),
  ]) {
    try {
      await probe();
      throw new Error(`Target path already exists: ${path}`);
    } catch (error) {
      if (
        error instanceof Error &&
        error.message.startsWith("Target path already exists")
      )
        throw error;
      if (
        !isNotFound(error) &&
        !isWrongKind(error) &&
        !/is a (file|directory)\.$/.test(errorText(error))
      ) {
        throw new Error(`Could not inspect target path: ${path}`);
      }
    }
  }
}

async function copyFolderContents(
  from: BrowserDirectoryHandle,
  to: BrowserDirectoryHandle,
): Promise<void> {
  for await (const [name, entry] of from.entries()) {
    if (entry.kind === "directory") {
      await copyFolderContents(
        entry,
        await to.getDirectoryHandle(name, { create: true }),
      );
    } else {
      const writable = await (
        await to.getFileHandle(name, { create: true })
      ).createWritable();
      await writable.write(await (await entry.getFile()).arrayBuffer());
      await writable.close();
    }
  }
}

export async function copyBrowserPath(
  root: BrowserDirectoryHandle,
  from: string,
  to: string,
  kind: ItemKind,
): Promise<void> {
  checkBrowserPath(from);
  checkBrowserPath(to);
  if (kind === "folder" && (to === from || to.startsWith(`${from}/`)))
    throw new Error("Cannot copy a folder into itself.");
  await ensureBrowserWritePermission(root);
  await ensureTargetFree(root, to);
  if (kind === "file") {
    const data = await (
      await getBrowserFileHandle(root, from, false)
    ).getFile();
    await writeBrowserBinaryFile(root, to, await data.arrayBuffer());
    return;
  }
  const source = await folderAt(root, checkBrowserPath(from), false);
  await copyFolderContents(
    source,
    await folderAt(root, checkBrowserPath(to), true),
  );
}

const parentOf = (path: string): string =>
  path.includes("/") ? path.slice(0, path.lastIndexOf("/")) : "";
const baseNameOf = (path: string): string =>
  path.slice(path.lastIndexOf("/") + 1);
const joined = (folder: string, name: string): string =>
  folder === "" ? name : `${folder}/${name}`;

/** Copy, then delete the source: not atomic, a failed delete leaves both. */
export async function renameBrowserPath(
  root: BrowserDirectoryHandle,
  path: string,
  newName: string,
  kind: ItemKind,
): Promise<string> {
  const name = newName.trim();
  if (
    name === "" ||
    name.includes("/") ||
    name.includes("\\") ||
    name.includes("..") ||
    name.startsWith(".")
  ) {
    throw new Error(
      "Name must be a non-empty path segment without slashes, dots, or traversal.",
    );
  }
  const target = joined(parentOf(path), name);
  await copyBrowserPath(root, path, target, kind);
  await deleteBrowserEntry(root, path, true);
  return target;
}

export async function moveBrowserPath(
  root: BrowserDirectoryHandle,
  path: string,
  folder: string,
  kind: ItemKind,
): Promise<string> {
  const target = joined(folder, baseNameOf(path));
  await copyBrowserPath(root, path, target, kind);
  await deleteBrowserEntry(root, path, true);
  return target;
}

/** The folder as a vault snapshot: notes and data files as text, images listed as binary. */
export async function scanBrowserUniverse(
  root: BrowserDirectoryHandle,
): Promise<VaultReadResult> {
  const files: VaultFile[] = [];
  const directories: string[] = [];
  const errors: VaultReadError[] = [];
  async function walk(
    folder: BrowserDirectoryHandle,
    prefix: string,
    inDataFolder: boolean,
  ): Promise<void> {
    let entries: [string, BrowserFileHandle | BrowserDirectoryHandle][] = [];
    try {
      for await (const entry of folder.entries()) entries.push(entry);
    } catch (error) {
      if (prefix === "")
        throw new Error(
          `Halvenmoor could not read the selected folder: ${errorText(error)}`,
        );
      errors.push({ relativePath: prefix, message: errorText(error) });
      entries = [];
    }
    for (const [name, entry] of entries) {
      const relativePath = joined(prefix, name);
      if (entry.kind === "directory") {
        const dataFolderHere =
          inDataFolder || (prefix === "" && name === dataFolder);
        if (name.startsWith(".") && !dataFolderHere) continue;
        directories.push(relativePath);
        await walk(entry, relativePath, dataFolderHere);
      } else if (
        textExtensions.test(name) ||
        browserImageExtensions.test(name)
      ) {
        try {
          const file = await entry.getFile();
          const binary = browserImageExtensions.test(name);
          files.push({
            relativePath,
            absolutePath: `${browserRootPath(root)}/${relativePath}`,
            content: binary ? "" : await file.text(),
            binary,
            modifiedMs: file.lastModified,
          });
        } catch (error) {
          errors.push({ relativePath, message: errorText(error) });
        }
      }
    }
  }
  await walk(root, "", false);
  directories.sort(compareText);
  files.sort((left, right) =>
    compareText(left.relativePath, right.relativePath),
  );
  return { rootPath: browserRootPath(root), files, directories, errors };
}
