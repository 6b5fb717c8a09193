/** Whether a canon entity matches the search text of the canon panels. */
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

type PresenceProject = Pick<
  StoryProject,
  "canonRefs" | "logicPropertyOverrides"
>;

function holdsId(value: unknown, id: string): boolean {
  return value === id || (Array.isArray(value) && value.includes(id));
}

/**
 * A canon entity can be present in an event when its type is marked presentable, or when a presentable
 * canon property of some entry points at it.
 */
export function isPresentableCanonEntity(
  project: PresenceProject,
  entity: Pick<CanonRef, "id" | "kind">,
): boolean {
  const presentable = (project.logicPropertyOverrides ?? []).filter(
    (override) =>
      override.source === "canon" && override.entityPresentable === true,
  );
  if (
    presentable.some(
      (override) => override.propertyId === `type:${entity.kind}`,
    )
  )
    return true;
  const pointing = presentable.filter(
    (override) => !override.propertyId.startsWith("type:"),
  );
  return project.canonRefs.some((ref) =>
    pointing.some((override) => {
      const value =
        ref.properties?.[override.propertyId] ??
        ref.frontmatter?.[override.propertyId];
      return holdsId(value, entity.id);
    }),
  );
}
