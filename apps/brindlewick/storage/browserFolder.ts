/** A universe folder opened in a plain browser: reading its text files and writing one file over a folder handle. */
import type { UniverseFilePayload, UniverseReadResult } from "./storyWorkspace";

/** The part of the browser's folder and file handles this layer uses; the demo universe offers the same. */
export interface FolderFileHandle {
  readonly kind: "file";
  readonly name: string;
  getFile(): Promise<{ readonly lastModified: number; text(): Promise<string> }>;
  createWritable(): Promise<{ write(data: string): Promise<void>; close(): Promise<void> }>;
}

export interface FolderHandle {
  readonly kind: "directory";
  readonly name: string;
  entries(): AsyncIterable<[string, FolderHandle | FolderFileHandle]>;
  getDirectoryHandle(name: string, options?: { create?: boolean }): Promise<FolderHandle>;
  getFileHandle(name: string, options?: { create?: boolean }): Promise<FolderFileHandle>;
  queryPermission?(descriptor: { mode: "read" | "readwrite" }): Promise<string>;
  requestPermission?(descriptor: { mode: "read" | "readwrite" }): Promise<string>;
}

export const BROWSER_PATH_SHAPE = "Browser universe paths must be non-empty relative paths using forward slashes.";
export const BROWSER_PATH_TRAVERSAL = "Browser universe paths cannot contain traversal segments.";
export const BROWSER_PATH_FILENAME = "Browser universe file paths must include a filename.";

const TEXT_FILE = /\.(md|json|ya?ml|vesket)$/i;

/** The folder names of a file path; throws the rule's sentence when the path may not be written. */
export function checkBrowserFilePath(relativePath: string): { folders: string[]; fileName: string } {
  if (relativePath === "" || relativePath.startsWith("/") || relativePath.includes("\\") || relativePath.includes("\0")) {
    throw new Error(BROWSER_PATH_SHAPE);
  }
  if (relativePath.endsWith("/")) throw new Error(BROWSER_PATH_FILENAME);
  const segments = relativePath.split("/");
  if (segments.some((segment) => segment === "" || segment === "." || segment === "..")) throw new Error(BROWSER_PATH_TRAVERSAL);
  const fileName = segments.pop()!;
  return { folders: segments, fileName };
}

/** Dot folders are skipped, except `.orvanel` and everything inside it. */
export async function scanBrowserUniverse(root: FolderHandle): Promise<UniverseReadResult> {
  const files: UniverseFilePayload[] = [];
  const directories: string[] = [];
  const errors: { relativePath: string; message: string }[] = [];
  const walk = async (folder: FolderHandle, prefix: string, insideOrvanel: boolean): Promise<void> => {
    for await (const [name, entry] of folder.entries()) {
      const relativePath = prefix === "" ? name : `${prefix}/${name}`;
      if (entry.kind === "directory") {
        const orvanel = insideOrvanel || (prefix === "" && name === ".orvanel");
        if (name.startsWith(".") && !orvanel) continue;
        directories.push(relativePath);
        await walk(entry, relativePath, orvanel);
      } else if (TEXT_FILE.test(name)) {
        try {
          const file = await entry.getFile();
          files.push({ relativePath, content: await file.text(), modifiedMs: file.lastModified });
        } catch (error) {
          errors.push({ relativePath, message: error instanceof Error ? error.message : String(error) });
        }
      }
    }
  };
  await walk(root, "", false);
  const byPath = (a: string, b: string) => a.localeCompare(b);
  files.sort((a, b) => byPath(a.relativePath, b.relativePath));
  directories.sort(byPath);
  return { rootPath: `browser:${root.name}`, files, directories, errors };
}

/** Missing folders are created and the file replaced whole; the browser offers no conflict check. */
/** Whether the folder holds a file at the path; a missing folder on the way means it does not. */
export async function browserFileExists(root: FolderHandle, relativePath: string): Promise<boolean> {
  const { folders, fileName } = checkBrowserFilePath(relativePath);
  try {
    let folder = root;
    for (const name of folders) folder = await folder.getDirectoryHandle(name);
    await folder.getFileHandle(fileName);
    return true;
  } catch (error) {
    if (error instanceof Error && (error.name === "NotFoundError" || error.name === "TypeMismatchError")) return false;
    throw error;
  }
}

export async function writeBrowserUniverseFile(root: FolderHandle, relativePath: string, content: string): Promise<number> {
  const { folders, fileName } = checkBrowserFilePath(relativePath);
  let folder = root;
  for (const name of folders) folder = await folder.getDirectoryHandle(name, { create: true });
  const handle = await folder.getFileHandle(fileName, { create: true });
  const writable = await handle.createWritable();
  await writable.write(content);
  await writable.close();
  return (await handle.getFile()).lastModified;
}

class MemoryFile implements FolderFileHandle {
  readonly kind = "file" as const;
  constructor(
    readonly name: string,
    private content: string,
    private lastModified: number,
    private readonly clock: () => number,
  ) {}
  async getFile() {
    const { content, lastModified } = this;
    return { lastModified, text: async () => content };
  }
  async createWritable() {
    let next = "";
    return {
      write: async (data: string) => {
        next += data;
      },
      close: async () => {
        this.content = next;
        this.lastModified = this.clock();
      },
    };
  }
}

/** A folder held in memory (the browser demo), with the handle operations the storage layer uses. */
export class MemoryFolder implements FolderHandle {
  readonly kind = "directory" as const;
  private readonly children = new Map<string, MemoryFolder | MemoryFile>();
  constructor(
    readonly name: string,
    private readonly clock: () => number = () => Date.now(),
  ) {}

  async *entries(): AsyncIterable<[string, FolderHandle | FolderFileHandle]> {
    for (const entry of this.children) yield entry;
  }

  async getDirectoryHandle(name: string, options: { create?: boolean } = {}): Promise<FolderHandle> {
    const existing = this.children.get(name);
    if (existing instanceof MemoryFolder) return existing;
    if (existing) throw new Error(`${name} is a file.`);
    if (!options.create) throw new Error(`${name} was not found.`);
    const folder = new MemoryFolder(name, this.clock);
    this.children.set(name, folder);
    return folder;
  }

  async getFileHandle(name: string, options: { create?: boolean } = {}): Promise<FolderFileHandle> {
    const existing = this.children.get(name);
    if (existing instanceof MemoryFile) return existing;
    if (existing) throw new Error(`${name} is a directory.`);
    if (!options.create) throw new Error(`${name} was not found.`);
    const file = new MemoryFile(name, "", this.clock(), this.clock);
    this.children.set(name, file);
    return file;
  }

  /** Seeds a file with a fixed modification time, creating its folders. */
  put(relativePath: string, content: string, modifiedMs: number): void {
    const segments = relativePath.split("/");
    const fileName = segments.pop()!;
    let folder: MemoryFolder = this;
    for (const name of segments) {
      let next = folder.children.get(name);
      if (!(next instanceof MemoryFolder)) {
        next = new MemoryFolder(name, this.clock);
        folder.children.set(name, next);
      }
      folder = next;
    }
    folder.children.set(fileName, new MemoryFile(fileName, content, modifiedMs, this.clock));
  }
}
