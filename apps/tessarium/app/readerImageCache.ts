// Universe images as data URLs, fetched once per page life and shared by every page that shows them.
import { useEffect, useState } from "react";
import { isDesktopApp } from "../../suite/web/ui/platform";
import { readAssetBase64 } from "./readerBridge";

const mimeTypes: Readonly<Record<string, string>> = {
  png: "image/png",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  gif: "image/gif",
  webp: "image/webp",
  svg: "image/svg+xml",
  bmp: "image/bmp",
};

export function imageMimeType(path: string): string {
  const dot = path.lastIndexOf(".");
  const extension = dot === -1 ? "" : path.slice(dot + 1).toLowerCase();
  return mimeTypes[extension] ?? "application/octet-stream";
}

export type Base64Reader = (
  vaultPath: string,
  relativePath: string,
) => Promise<string>;

export function createImageCache(read: Base64Reader) {
  const entries = new Map<string, Promise<string>>();
  return (vaultPath: string, relativePath: string): Promise<string> => {
    const key = `${vaultPath}::${relativePath}`;
    const cached = entries.get(key);
    if (cached) return cached;
    const request = read(vaultPath, relativePath).then(
      (base64) => `data:${imageMimeType(relativePath)};base64,${base64}`,
    );
    entries.set(key, request);
    // A failed load is forgotten so that the next request tries again.
    request.catch(() => entries.delete(key));
    return request;
  };
}

export const readerImageCache = createImageCache(readAssetBase64);

export type ImageState =
  | { readonly status: "idle" | "loading" }
  | { readonly status: "loaded"; readonly url: string }
  | { readonly status: "failed"; readonly message: string };

/** The state of one image; a page that moved on before the answer ignores it. */
export function useReaderImage(
  vaultPath: string,
  path: string | undefined,
): ImageState {
  const [state, setState] = useState<ImageState>({ status: "idle" });
  useEffect(() => {
    if (path === undefined || !isDesktopApp()) {
      setState({ status: "idle" });
      return;
    }
    let current = true;
    setState({ status: "loading" });
    readerImageCache(vaultPath, path).then(
      (url) => current && setState({ status: "loaded", url }),
      (error: unknown) =>
        current &&
        setState({
          status: "failed",
          message: error instanceof Error ? error.message : String(error),
        }),
    );
    return () => {
      current = false;
    };
  }, [vaultPath, path]);
  return state;
}
