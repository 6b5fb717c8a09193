/** The story's asset list: canon files mirrored from the universe, and UnCanon files the user imported. */
import type { StoryAsset } from "./project";

/** One file as the host describes it (canon index and imports answer lists of these). */
export interface AssetMetadata {
  readonly name: string;
  readonly path: string;
  readonly kind: string;
  readonly extension: string | null;
  readonly size: number | null;
}

export type AssetCategory =
  "all" | "image" | "video" | "audio" | "document" | "other";
export type AssetOriginFilter = "all" | "canon" | "uncanon";

export interface AssetFilter {
  readonly category: AssetCategory;
  readonly origin: AssetOriginFilter;
  /** Already trimmed and lower-cased. */
  readonly search: string;
}

export const canonAssetId = (path: string): string => `canon-asset:${path}`;

const isCanon = (asset: StoryAsset): boolean => asset.origin === "canon";

export function canonAssetEntries(
  list: readonly AssetMetadata[],
): StoryAsset[] {
  return list.map((item) => ({
    ...item,
    id: canonAssetId(item.path),
    origin: "canon",
  }));
}

/** The fresh canon list replaces the old one; the user's imports stay, after it. */
export function withCanonAssets(
  assets: readonly StoryAsset[],
  canon: readonly AssetMetadata[],
): StoryAsset[] {
  return [
    ...canonAssetEntries(canon),
    ...assets.filter((asset) => !isCanon(asset)),
  ];
}

/** Whether the project's canon entries are exactly the fresh canon list, in its order. */
export function holdsCanonAssets(
  assets: readonly StoryAsset[],
  canon: readonly AssetMetadata[],
): boolean {
  const held = assets.filter(isCanon);
  return (
    held.length === canon.length &&
    held.every((asset, index) => {
      const fresh = canon[index]!;
      return (
        asset.id === canonAssetId(fresh.path) &&
        asset.name === fresh.name &&
        asset.kind === fresh.kind &&
        (asset.extension ?? null) === fresh.extension &&
        (asset.size ?? null) === fresh.size
      );
    })
  );
}

/** New imports go last, all stamped with the same import time. */
export function withImportedAssets(
  assets: readonly StoryAsset[],
  imported: readonly AssetMetadata[],
  importedAt: string,
  newId: () => string,
): { readonly assets: StoryAsset[]; readonly added: StoryAsset[] } {
  const added: StoryAsset[] = imported.map((item) => ({
    ...item,
    id: `asset:${newId()}`,
    origin: "uncanon",
    importedAt,
  }));
  return {
    assets: [
      ...assets.filter(isCanon),
      ...assets.filter((asset) => !isCanon(asset)),
      ...added,
    ],
    added,
  };
}

export function importedAssetsMessage(count: number): string {
  return count === 1
    ? `Imported ${count} UnCanon asset.`
    : `Imported ${count} UnCanon assets.`;
}

export function assetMatches(asset: StoryAsset, filter: AssetFilter): boolean {
  if (filter.category !== "all" && asset.kind !== filter.category) return false;
  if (filter.origin === "canon" && !isCanon(asset)) return false;
  if (filter.origin === "uncanon" && isCanon(asset)) return false;
  if (!filter.search) return true;
  const text = [asset.name, asset.path, ...(asset.tags ?? [])]
    .join(" ")
    .toLowerCase();
  return text.includes(filter.search);
}

export function filterAssets(
  assets: readonly StoryAsset[],
  filter: AssetFilter,
): StoryAsset[] {
  return assets.filter((asset) => assetMatches(asset, filter));
}
