// Images inserted into notes: how they are named and stored, written in Markdown with a layout in the title,
// and how a note's reference finds the image file.
import { imageAssetsFolder } from "../../universe/universeFiles";
import type { VaultFile } from "../../universe/vaultSnapshot";

export { imageAssetsFolder };

export interface ImageLayout {
  readonly width?: number;
  readonly align?: "left" | "center" | "right";
}

const mediaTypes: Readonly<Record<string, string>> = {
  png: "image/png",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  gif: "image/gif",
  webp: "image/webp",
  svg: "image/svg+xml",
  bmp: "image/bmp",
  avif: "image/avif",
};

export function splitFileExtension(name: string): { base: string; ext: string } {
  const dot = name.lastIndexOf(".");
  return dot < 0 ? { base: name, ext: "" } : { base: name.slice(0, dot), ext: name.slice(dot) };
}

export function imageMediaType(path: string): string {
  const ext = splitFileExtension(path).ext.slice(1).toLowerCase();
  return mediaTypes[ext] ?? "application/octet-stream";
}

export function isImagePath(path: string): boolean {
  const clean = path.split(/[?#]/)[0];
  return Object.hasOwn(mediaTypes, splitFileExtension(clean).ext.slice(1).toLowerCase());
}

export function sanitizeImageFileName(name: string, fallback = "image"): string {
  const { base, ext } = splitFileExtension(name.trim());
  const cleanBase = base.replace(/[^A-Za-z0-9._-]+/g, "-").replace(/^-+|-+$/g, "").toLowerCase();
  const cleanExt = ext.replace(/[^A-Za-z0-9._-]+/g, "").toLowerCase();
  return `${cleanBase || fallback}${cleanExt}`;
}

export function uniqueImageAssetPath(existing: Iterable<string>, fileName: string, folder = imageAssetsFolder): string {
  const taken = new Set(existing);
  const name = sanitizeImageFileName(fileName);
  const { base, ext } = splitFileExtension(name);
  let path = `${folder}/${name}`;
  for (let n = 1; taken.has(path); n += 1) path = `${folder}/${base}-${n}${ext}`;
  return path;
}

const clampWidth = (width: number): number => Math.min(100, Math.max(20, Math.round(width)));
const alignments = new Set(["left", "center", "right"]);

export function parseImageLayout(title: string | undefined): ImageLayout | undefined {
  if (!title?.startsWith("hm:")) return undefined;
  const layout: { width?: number; align?: ImageLayout["align"] } = {};
  for (const pair of title.slice(3).split(";")) {
    const equals = pair.indexOf("=");
    if (equals < 0) continue;
    const key = pair.slice(0, equals).trim();
    const value = pair.slice(equals + 1).trim();
    if (key === "" || value === "") continue;
    if (key === "width" && Number.isFinite(Number(value))) layout.width = clampWidth(Number(value));
    if (key === "align" && alignments.has(value)) layout.align = value as ImageLayout["align"];
  }
  return layout.width === undefined && layout.align === undefined ? undefined : layout;
}

export function formatImageLayout(layout: ImageLayout | undefined): string | undefined {
  if (!layout || (layout.width === undefined && layout.align === undefined)) return undefined;
  const width = layout.width === undefined || !Number.isFinite(layout.width) ? 100 : clampWidth(layout.width);
  return `hm:width=${width};align=${layout.align ?? "center"}`;
}

export function buildImageMarkdown(path: string, alt?: string, layout?: ImageLayout): string {
  const fileName = path.slice(path.lastIndexOf("/") + 1);
  const text = (alt ?? splitFileExtension(fileName).base).trim();
  const encoded = path.split("/").map(encodeURIComponent).join("/");
  const title = formatImageLayout(layout);
  return `![${text}](${encoded}${title === undefined ? "" : ` "${title}"`})`;
}

function decoded(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

const refused = (text: string): boolean =>
  text === "" || text.startsWith("/") || /^[A-Za-z]:\//.test(text) || text.includes(":") || text.includes("\0");

/** A universe-relative path for a reference, or undefined when it leaves the universe or names nothing. */
export function normalizeImageRef(reference: string): string | undefined {
  const slashed = reference.trim().replace(/\\/g, "/");
  if (refused(slashed)) return undefined;
  const text = decoded(slashed);
  if (refused(text)) return undefined;
  const kept: string[] = [];
  for (const segment of text.split("/")) {
    if (segment === "" || segment === ".") continue;
    if (segment === "..") {
      if (kept.length === 0) return undefined;
      kept.pop();
    } else kept.push(segment);
  }
  return kept.length === 0 ? undefined : kept.join("/");
}

export const isRemoteImageRef = (reference: string): boolean => /^(https?|data|blob):/i.test(reference.trim());

/** The relative path of the image file a note's reference names, or undefined. */
export function resolveImageRef(
  index: { readonly files: readonly VaultFile[] },
  notePath: string,
  reference: string,
): string | undefined {
  if (reference.trim() === "" || isRemoteImageRef(reference)) return undefined;
  const filePaths = new Map<string, string>();
  for (const file of index.files) {
    const normal = normalizeImageRef(file.relativePath);
    if (normal !== undefined && !filePaths.has(normal)) filePaths.set(normal, file.relativePath);
  }
  const noteFolder = notePath.includes("/") ? notePath.slice(0, notePath.lastIndexOf("/")) : "";
  const candidates = [normalizeImageRef(reference), noteFolder === "" ? undefined : normalizeImageRef(`${noteFolder}/${reference.trim()}`)];
  for (const candidate of candidates) if (candidate !== undefined && filePaths.has(candidate)) return candidate;
  const slashed = reference.trim().replace(/\\/g, "/");
  const name = decoded(slashed.slice(slashed.lastIndexOf("/") + 1));
  for (const normal of filePaths.keys()) if (normal.slice(normal.lastIndexOf("/") + 1) === name) return normal;
  return undefined;
}
