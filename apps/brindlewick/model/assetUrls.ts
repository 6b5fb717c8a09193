/** Addresses of universe images for the story editor: asset-scheme URLs, covers and galleries. */
import { isDesktopApp } from "../../suite/web/ui/platform";
import type { StoryAsset, StoryEvent, StoryProject } from "./project";
import { asRecord, optionalText } from "./recordAccess";

const PASSED_THROUGH = /^(?:https?|data|blob):/i;

function refused(path: string): boolean {
  return (
    path === "" ||
    path.startsWith("/") ||
    /^[A-Za-z]:\//.test(path) ||
    path.includes(":") ||
    path.includes("\0")
  );
}

/** The path inside the universe, or undefined when it would leave it or cannot name a file there. */
export function safeAssetPath(path: string): string | undefined {
  const slashed = path.replace(/\\/g, "/");
  if (refused(slashed)) return undefined;
  let decoded = slashed;
  try {
    decoded = decodeURIComponent(slashed);
  } catch {
    // Text that is not percent-encoded stays as written.
  }
  // Decoding may reveal a "/", ":" or NUL that was hidden in an escape.
  decoded = decoded.replace(/\\/g, "/");
  if (refused(decoded)) return undefined;
  const kept: string[] = [];
  for (const segment of decoded.split("/")) {
    if (segment === "" || segment === ".") continue;
    if (segment === "..") {
      if (kept.length === 0) return undefined;
      kept.pop();
    } else kept.push(segment);
  }
  return kept.length > 0 ? kept.join("/") : undefined;
}

/**
 * A URL of the desktop host's asset scheme for a universe file; web, data and blob URLs unchanged. Every
 * segment is percent-encoded, so a name with "#", "?" or "%" reaches the host as written.
 */
export function resolveAssetUrl(
  project: Pick<StoryProject, "universeRootPath">,
  path: string | undefined,
  desktop: boolean = isDesktopApp(),
): string | undefined {
  const trimmed = (path ?? "").trim();
  if (trimmed === "") return undefined;
  if (PASSED_THROUGH.test(trimmed)) return trimmed;
  const root = project.universeRootPath;
  if (!desktop || !root) return undefined;
  const safe = safeAssetPath(trimmed);
  if (safe === undefined) return undefined;
  const absolute = `${root.replace(/[/\\]+$/, "")}/${safe}`.replace(/\\/g, "/");
  const encoded = absolute
    .split("/")
    .map((segment) => encodeURIComponent(segment))
    .join("/");
  return `asset://localhost${encoded.startsWith("/") ? "" : "/"}${encoded}`;
}

export interface CoverImage {
  readonly assetId: string;
  readonly name: string;
  readonly url?: string;
  readonly [field: string]: unknown;
}

const isImage = (asset: StoryAsset | undefined): asset is StoryAsset =>
  asset?.kind === "image";

/** The event's cover record with the name and URL of the image it names. */
export function coverImageOf(
  project: StoryProject,
  event: StoryEvent,
  desktop: boolean = isDesktopApp(),
): CoverImage | undefined {
  const cover = asRecord((event as { coverImage?: unknown }).coverImage);
  const assetId = optionalText(cover.assetId);
  const asset = project.assets.find((candidate) => candidate.id === assetId);
  if (assetId === undefined || !isImage(asset)) return undefined;
  return {
    ...cover,
    assetId,
    name: asset.name,
    url: resolveAssetUrl(project, asset.path, desktop),
  };
}

export function galleryImagesFor(
  project: StoryProject,
  entityId: string,
): { id: string; name: string }[] {
  const images = project.assets.filter(isImage);
  // Neither field is part of the typed project yet: older files and the assets panel write them.
  const local = asRecord(
    project.localExplorerEntities.find((entity) => entity.id === entityId),
  );
  const gallery =
    local.imageGallery ??
    asRecord(asRecord(project).canonEntityGalleries)[entityId];
  const ids = Array.isArray(gallery)
    ? gallery.filter((id): id is string => typeof id === "string")
    : [];
  const chosen =
    ids.length > 0 ? images.filter((asset) => ids.includes(asset.id)) : images;
  return chosen.map((asset) => ({ id: asset.id, name: asset.name }));
}
