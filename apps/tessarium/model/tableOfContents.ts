// The entries of the table of contents: published entities grouped by type, in the site's type order.
import { orderedEntityTypes } from "./entityTypeOrder";
import type { ReaderEntity } from "./readerEntities";
import type { ReaderSiteConfig } from "./siteConfig";

export interface ContentsGroup {
  readonly type: string;
  readonly entities: readonly ReaderEntity[];
}

/** Each type once with its entities in site order, made in one pass over the entities. */
export function contentsGroups(site: {
  readonly entities: readonly ReaderEntity[];
  readonly config: ReaderSiteConfig;
}): ContentsGroup[] {
  const byType = new Map<string, ReaderEntity[]>();
  for (const entity of site.entities) {
    const members = byType.get(entity.type);
    if (members) members.push(entity);
    else byType.set(entity.type, [entity]);
  }
  return orderedEntityTypes(site).map((type) => ({
    type,
    entities: byType.get(type) ?? [],
  }));
}

/** The first `limit` entries of the groups, in order; a group left with none is left out. */
export function firstContentsEntries(
  groups: readonly ContentsGroup[],
  limit: number,
): ContentsGroup[] {
  const shown: ContentsGroup[] = [];
  let left = limit;
  for (const group of groups) {
    if (left <= 0) break;
    shown.push(
      group.entities.length <= left
        ? group
        : { type: group.type, entities: group.entities.slice(0, left) },
    );
    left -= group.entities.length;
  }
  return shown;
}

export const contentsEntryCount = (groups: readonly ContentsGroup[]): number =>
  groups.reduce((count, group) => count + group.entities.length, 0);
