/** Whether a canon entity matches the search text of the canon panels. */
import type { IndexedCanonRef } from "./storyCanonIndex";

function flattenTexts(value: unknown, into: string[]): void {
  if (Array.isArray(value)) value.forEach((item) => flattenTexts(item, into));
  else if (typeof value === "object" && value !== null) {
    for (const [key, child] of Object.entries(value)) {
      into.push(key);
      flattenTexts(child, into);
    }
  } else if (value !== null && value !== undefined) into.push(String(value));
}

/** `query` comes lower-cased from the caller. */
export function matchesCanonSearch(
  entity: Partial<IndexedCanonRef> & { readonly id: string },
  query: string,
): boolean {
  if (query === "") return true;
  const texts = [
    entity.id,
    entity.label,
    entity.kind,
    entity.status,
    entity.canonSourcePath,
    entity.identityWarning,
    entity.parentId,
    ...(entity.tags ?? []),
    ...(entity.aliases ?? []),
    ...(entity.childrenIds ?? []),
  ].filter((text): text is string => typeof text === "string");
  flattenTexts(entity.properties, texts);
  flattenTexts(entity.frontmatter, texts);
  return texts.some((text) => text.toLowerCase().includes(query));
}
