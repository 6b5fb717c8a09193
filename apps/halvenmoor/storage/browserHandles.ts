// The part of the browser's File System Access handles the notes storage uses; the sample universe's
// in-memory folder implements the same shape.

export interface BrowserFile {
  readonly lastModified: number;
  text(): Promise<string>;
  arrayBuffer(): Promise<ArrayBuffer>;
}

export interface BrowserWritable {
  write(data: string | ArrayBuffer | Uint8Array | Blob): Promise<void>;
  close(): Promise<void>;
}

export interface BrowserFileHandle {
  readonly kind: "file";
  readonly name: string;
  getFile(): Promise<BrowserFile>;
  createWritable(): Promise<BrowserWritable>;
}

export type PermissionAnswer = "granted" | "denied" | "prompt";

export interface BrowserDirectoryHandle {
  readonly kind: "directory";
  readonly name: string;
  entries(): AsyncIterable<
    [string, BrowserFileHandle | BrowserDirectoryHandle]
  >;
  getDirectoryHandle(
    name: string,
    options?: { create?: boolean },
  ): Promise<BrowserDirectoryHandle>;
  getFileHandle(
    name: string,
    options?: { create?: boolean },
  ): Promise<BrowserFileHandle>;
  removeEntry?(name: string, options?: { recursive?: boolean }): Promise<void>;
  queryPermission?(descriptor: {
    mode: "read" | "readwrite";
  }): Promise<PermissionAnswer>;
  requestPermission?(descriptor: {
    mode: "read" | "readwrite";
  }): Promise<PermissionAnswer>;
}
