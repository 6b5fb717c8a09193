/** Whether a canon entity matches the search text of the canon panels, and whether it may appear in events. */
import { isPresentableProperty } from "./logicCapabilities";
import type { CanonRef, StoryProject } from "./project";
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

/**
 * A canon entity that can be present in events (a protagonist, a speaker, an entity in a scene): its type
 * is marked presentable, or a presentable canon property of some canon ref names it.
 */
export function isPresentableCanonEntity(
  project: Pick<
    StoryProject,
    "canonRefs" | "logicPropertyOverrides" | "logicTypeOverrides"
  >,
  entity: Pick<CanonRef, "id" | "kind">,
): boolean {
  if (isPresentableProperty(project, "canon", `type:${entity.kind}`))
    return true;
  const presentable = (project.logicPropertyOverrides ?? [])
    .filter(
      (override) =>
        override.source === "canon" && override.entityPresentable === true,
    )
    .map((override) => override.propertyId);
  const names = (value: unknown) =>
    value === entity.id || (Array.isArray(value) && value.includes(entity.id));
  return project.canonRefs.some((ref) =>
    presentable.some((id) =>
      names(ref.properties?.[id] ?? ref.frontmatter?.[id]),
    ),
  );
}
