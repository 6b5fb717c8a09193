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

const idle: ImageState = { status: "idle" };
const loading: ImageState = { status: "loading" };

/**
 * The state of one image. An answer is kept with the image it answers: a page that moved on to another image
 * shows that one loading, never the previous page's image, and an answer arriving after the page moved on
 * is dropped.
 */
export function useReaderImage(
  vaultPath: string,
  path: string | undefined,
): ImageState {
  const wanted =
    path === undefined || !isDesktopApp() ? undefined : `${vaultPath}::${path}`;
  const [answer, setAnswer] = useState<{
    readonly image: string;
    readonly state: ImageState;
  }>();
  useEffect(() => {
    if (wanted === undefined || path === undefined) return;
    let current = true;
    readerImageCache(vaultPath, path).then(
      (url) =>
        current &&
        setAnswer({ image: wanted, state: { status: "loaded", url } }),
      (error: unknown) =>
        current &&
        setAnswer({
          image: wanted,
          state: {
            status: "failed",
            message: error instanceof Error ? error.message : String(error),
          },
        }),
    );
    return () => {
      current = false;
    };
  }, [wanted, vaultPath, path]);
  if (wanted === undefined) return idle;
  return answer?.image === wanted ? answer.state : loading;
}
