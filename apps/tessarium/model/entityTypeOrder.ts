// The order in which entity types are listed: the site's navigation order first, then by name.
import type { ReaderEntity } from "./readerEntities";
import type { ReaderSiteConfig } from "./siteConfig";

const unlistedPosition = 999;

export function orderedEntityTypes(site: {
  readonly entities: readonly ReaderEntity[];
  readonly config: ReaderSiteConfig;
}): string[] {
  const order = site.config.navigation?.typeOrder ?? [];
  const position = (type: string) => {
    const index = order.indexOf(type);
    return index === -1 ? unlistedPosition : index;
  };
  const types = [...new Set(site.entities.map((entity) => entity.type))];
  return types.sort((a, b) => position(a) - position(b) || a.localeCompare(b));
}
