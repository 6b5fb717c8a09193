// Wikilinks between published entities: the lookup every link is resolved against, and the links and
// backlinks it yields.
import type { VaultEntity } from "../../universe/entity";
import { noteBaseName } from "../../universe/notePath";
import { linkKey } from "../../universe/wikilinks";

export { linkKey };

export type LinkableEntity = Pick<VaultEntity, "id" | "name" | "path" | "aliases" | "wikilinks">;

/** Every entity under its id, name, file name without extension and aliases; a later entity wins a shared key. */
export function buildEntityLookup<T extends LinkableEntity>(entities: readonly T[]): Map<string, T> {
  const lookup = new Map<string, T>();
  for (const entity of entities) {
    for (const key of [entity.id, entity.name, noteBaseName(entity.path), ...entity.aliases]) lookup.set(linkKey(key), entity);
  }
  return lookup;
}

export interface EntityLinks {
  readonly linkedIds: readonly string[];
  readonly backlinks: readonly string[];
}

/** The entities each entity links to and is linked from, by id, each once, in order of first appearance. */
export function linkEntities<T extends LinkableEntity>(
  entities: readonly T[],
  lookup: ReadonlyMap<string, T>,
): Map<string, EntityLinks> {
  const linked = new Map<string, Set<string>>();
  const backlinks = new Map<string, Set<string>>();
  for (const entity of entities) {
    linked.set(entity.id, new Set());
    backlinks.set(entity.id, new Set());
  }
  for (const entity of entities) {
    for (const target of entity.wikilinks) {
      const found = lookup.get(linkKey(target));
      if (!found) continue;
      backlinks.get(found.id)!.add(entity.id);
      linked.get(entity.id)!.add(found.id);
    }
  }
  const links = new Map<string, EntityLinks>();
  for (const entity of entities) {
    links.set(entity.id, { linkedIds: [...linked.get(entity.id)!], backlinks: [...backlinks.get(entity.id)!] });
  }
  return links;
}
