// Which universe file an image reference of a note names. The answer is always a universe-relative path
// inside the universe, or nothing.
import { fileNameOf, folderOf, isExternalUrl, isSafeRelativePath, toForwardSlashes } from "./readerPaths";

interface AssetLookup {
  readonly byPath: ReadonlySet<string>;
  readonly byFileName: ReadonlyMap<string, string>;
}

// A site build resolves many references against one list; the lookup is made once per list.
const lookups = new WeakMap<readonly string[], AssetLookup>();

function normalizeReference(path: string): string {
  return toForwardSlashes(path).replace(/^\.\//, "").replace(/^\/+/, "");
}

function lookupFor(assetPaths: readonly string[]): AssetLookup {
  let lookup = lookups.get(assetPaths);
  if (lookup) return lookup;
  const byPath = new Set<string>();
  const byFileName = new Map<string, string>();
  for (const assetPath of assetPaths) {
    const normalized = normalizeReference(assetPath);
    byPath.add(normalized);
    const name = fileNameOf(normalized);
    if (!byFileName.has(name)) byFileName.set(name, normalized);
  }
  lookup = { byPath, byFileName };
  lookups.set(assetPaths, lookup);
  return lookup;
}

function decodeReference(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

export function resolveAssetPath(
  assetPaths: readonly string[],
  notePath: string | undefined,
  reference: string,
): string | undefined {
  const trimmed = reference.trim();
  if (trimmed === "" || isExternalUrl(trimmed)) return undefined;
  const decoded = decodeReference(trimmed);
  if (!isSafeRelativePath(decoded)) return undefined;
  const normalized = normalizeReference(decoded);
  const lookup = lookupFor(assetPaths);
  const noteFolder = notePath === undefined ? "" : folderOf(notePath);
  const candidates = noteFolder === "" ? [normalized] : [normalized, `${noteFolder}/${normalized}`];
  const exact = candidates.find((candidate) => lookup.byPath.has(candidate));
  if (exact !== undefined) return exact;
  return lookup.byFileName.get(fileNameOf(normalized)) ?? normalized;
}
