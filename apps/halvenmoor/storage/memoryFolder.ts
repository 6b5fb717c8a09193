// A folder handle held in memory, with the browser's folder-handle behaviour the notes storage relies on.
import type {
  BrowserDirectoryHandle,
  BrowserFile,
  BrowserFileHandle,
  BrowserWritable,
  PermissionAnswer,
} from "./browserHandles";

type Entry = MemoryFile | MemoryFolder;

function checkName(name: string): void {
  if (name === "" || name === "." || name === ".." || /[/\\\0]/.test(name))
    throw new Error(`Invalid file name: ${name}`);
}

const toBytes = async (
  data: string | ArrayBuffer | Uint8Array | Blob,
): Promise<Uint8Array> => {
  if (typeof data === "string") return new TextEncoder().encode(data);
  if (data instanceof Uint8Array) return new Uint8Array(data);
  if (data instanceof ArrayBuffer) return new Uint8Array(data.slice(0));
  return new Uint8Array(await data.arrayBuffer());
};

export class MemoryFile implements BrowserFileHandle {
  readonly kind = "file";
  constructor(
    readonly name: string,
    private bytes: Uint8Array = new Uint8Array(),
    private lastModified = 0,
  ) {}

  async getFile(): Promise<BrowserFile> {
    const bytes = this.bytes;
    return {
      lastModified: this.lastModified,
      text: async () => new TextDecoder().decode(bytes),
      arrayBuffer: async () => bytes.slice().buffer,
    };
  }

  async createWritable(): Promise<BrowserWritable> {
    const parts: Uint8Array[] = [];
    return {
      write: async (data) => {
        parts.push(await toBytes(data));
      },
      close: async () => {
        const length = parts.reduce((sum, part) => sum + part.length, 0);
        const bytes = new Uint8Array(length);
        let offset = 0;
        for (const part of parts) {
          bytes.set(part, offset);
          offset += part.length;
        }
        this.bytes = bytes;
        this.lastModified = Date.now();
      },
    };
  }
}

export class MemoryFolder implements BrowserDirectoryHandle {
  readonly kind = "directory";
  private readonly children = new Map<string, Entry>();
  constructor(readonly name: string) {}

  async *entries(): AsyncGenerator<[string, Entry]> {
    for (const entry of [...this.children]) yield entry;
  }

  private find(name: string, kind: Entry["kind"], create: boolean): Entry {
    checkName(name);
    const existing = this.children.get(name);
    if (existing) {
      if (existing.kind !== kind)
        throw new Error(
          `${name} is a ${existing.kind === "file" ? "file" : "directory"}.`,
        );
      return existing;
    }
    if (!create) throw new Error(`${name} was not found.`);
    const entry =
      kind === "file"
        ? new MemoryFile(name, new Uint8Array(), Date.now())
        : new MemoryFolder(name);
    this.children.set(name, entry);
    return entry;
  }

  async getDirectoryHandle(
    name: string,
    options: { create?: boolean } = {},
  ): Promise<MemoryFolder> {
    return this.find(
      name,
      "directory",
      options.create ?? false,
    ) as MemoryFolder;
  }

  async getFileHandle(
    name: string,
    options: { create?: boolean } = {},
  ): Promise<MemoryFile> {
    return this.find(name, "file", options.create ?? false) as MemoryFile;
  }

  async removeEntry(
    name: string,
    options: { recursive?: boolean } = {},
  ): Promise<void> {
    checkName(name);
    const entry = this.children.get(name);
    if (!entry) throw new Error(`${name} was not found.`);
    if (
      entry.kind === "directory" &&
      entry.children.size > 0 &&
      !options.recursive
    )
      throw new Error(`${name} is not empty.`);
    this.children.delete(name);
  }

  async queryPermission(): Promise<PermissionAnswer> {
    return "granted";
  }

  async requestPermission(): Promise<PermissionAnswer> {
    return "granted";
  }

  /** Puts a file at a `/`-separated path, creating its folders; the sample's files carry time 0. */
  addFile(path: string, text: string, lastModified = 0): void {
    const segments = path.split("/");
    let folder: MemoryFolder = this;
    for (const segment of segments.slice(0, -1))
      folder = folder.find(segment, "directory", true) as MemoryFolder;
    const name = segments[segments.length - 1];
    checkName(name);
    folder.children.set(
      name,
      new MemoryFile(name, new TextEncoder().encode(text), lastModified),
    );
  }
}
