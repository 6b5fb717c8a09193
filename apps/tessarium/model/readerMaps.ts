// Map entities and the entities pinned on them, for the atlas.
import { scanMarkdownImages } from "./markdownImages";
import type { ReaderEntity } from "./readerEntities";
import { isExternalUrl, isSafeRelativePath } from "./readerPaths";
import { readerSlug } from "./readerRoutes";

export interface ReaderMap {
  readonly entity: ReaderEntity;
  /** The first embedded image of the map's body, as written there. */
  readonly imagePath?: string;
  readonly pins: readonly ReaderEntity[];
}

function firstEmbeddedImage(body: string): string | undefined {
  return scanMarkdownImages(body).find(
    ({ reference }) =>
      !isExternalUrl(reference) && isSafeRelativePath(reference),
  )?.reference;
}

const isMapEntity = (entity: ReaderEntity) => readerSlug(entity.type) === "map";

/** Whether the site has an atlas to show, without reading a map's body. */
export function hasMaps(site: {
  readonly entities: readonly ReaderEntity[];
}): boolean {
  return site.entities.some(isMapEntity);
}

export function collectMaps(site: {
  readonly entities: readonly ReaderEntity[];
}): ReaderMap[] {
  // Pins grouped by the map they name once, so that many maps do not each scan every entity.
  const pinned = new Map<string, { entity: ReaderEntity; order: number }[]>();
  site.entities.forEach((entity, order) => {
    if (
      entity.map === undefined ||
      entity.mapX === undefined ||
      entity.mapY === undefined
    )
      return;
    const group = pinned.get(entity.map);
    if (group) group.push({ entity, order });
    else pinned.set(entity.map, [{ entity, order }]);
  });
  return site.entities.filter(isMapEntity).map((map) => {
    const imagePath = firstEmbeddedImage(map.body);
    const byId = pinned.get(map.id) ?? [];
    const byName = map.name === map.id ? [] : (pinned.get(map.name) ?? []);
    const pins = [...byId, ...byName]
      .sort((left, right) => left.order - right.order)
      .map(({ entity }) => entity);
    return {
      entity: map,
      ...(imagePath === undefined ? {} : { imagePath }),
      pins,
    };
  });
}
