// Loading note images for display: a data URL read through the back end on the desktop, an object URL of the
// folder handle's file in a browser; one cache per universe, with concurrent requests sharing one load.
import { invoke } from "../../suite/web/hostBridge";
import { isDesktopApp } from "../../suite/web/ui/platform";
import type { VaultFile } from "../../universe/vaultSnapshot";
import {
  imageMediaType,
  isImagePath,
  isRemoteImageRef,
  normalizeImageRef,
  resolveImageRef,
} from "../model/noteImages";
import { getBrowserFileHandle } from "./browserFolder";
import type { BrowserDirectoryHandle } from "./browserHandles";

interface ImageIndex {
  readonly rootPath: string;
  readonly files: readonly VaultFile[];
}

let generation = 0;
let currentHandle: BrowserDirectoryHandle | undefined;
const cache = new Map<string, string>();
const loading = new Map<string, Promise<string | undefined>>();

/** Called whenever the open universe changes: forgets (and revokes) every loaded image. */
export function resetImageCache(
  handle: BrowserDirectoryHandle | undefined,
): void {
  if (handle === currentHandle) return;
  for (const url of cache.values())
    if (url.startsWith("blob:")) URL.revokeObjectURL(url);
  cache.clear();
  generation += 1;
  currentHandle = handle;
}

async function load(
  rootPath: string,
  path: string,
): Promise<string | undefined> {
  if (isDesktopApp()) {
    const base64 = await invoke<string>("read_file_base64", {
      vaultPath: rootPath,
      relativePath: path,
    });
    return `data:${imageMediaType(path)};base64,${base64}`;
  }
  if (!currentHandle) return undefined;
  const file = await (
    await getBrowserFileHandle(currentHandle, path, false)
  ).getFile();
  return URL.createObjectURL(file as unknown as Blob);
}

export function getImageUrl(
  index: ImageIndex,
  relativePath: string,
): Promise<string | undefined> {
  const path = normalizeImageRef(relativePath);
  if (path === undefined || !isImagePath(path))
    return Promise.resolve(undefined);
  const started = generation;
  const key = `${started}:${index.rootPath}::${path}`;
  const cached = cache.get(key);
  if (cached !== undefined) return Promise.resolve(cached);
  const pending = loading.get(key);
  if (pending) return pending;
  const request = load(index.rootPath, path)
    .then((url) => {
      if (url === undefined) return undefined;
      if (generation !== started) {
        if (url.startsWith("blob:")) URL.revokeObjectURL(url);
        return undefined;
      }
      cache.set(key, url);
      return url;
    })
    .finally(() => loading.delete(key));
  loading.set(key, request);
  return request;
}

export function resolveImageUrl(
  index: ImageIndex,
  notePath: string,
  reference: string,
): Promise<string | undefined> {
  if (isRemoteImageRef(reference)) return Promise.resolve(reference.trim());
  const path = resolveImageRef(index, notePath, reference);
  return path === undefined
    ? Promise.resolve(undefined)
    : getImageUrl(index, path);
}

/** The file's bytes in standard Base64, converted in chunks so large images do not overflow the call stack. */
export async function fileToBase64(file: {
  arrayBuffer(): Promise<ArrayBuffer>;
}): Promise<string> {
  const bytes = new Uint8Array(await file.arrayBuffer());
  let binary = "";
  for (let start = 0; start < bytes.length; start += 32_768) {
    binary += String.fromCharCode(...bytes.subarray(start, start + 32_768));
  }
  return btoa(binary);
}
