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
  return scanMarkdownImages(body).find(({ reference }) => !isExternalUrl(reference) && isSafeRelativePath(reference))?.reference;
}

export function collectMaps(site: { readonly entities: readonly ReaderEntity[] }): ReaderMap[] {
  return site.entities
    .filter((entity) => readerSlug(entity.type) === "map")
    .map((map) => {
      const imagePath = firstEmbeddedImage(map.body);
      const pins = site.entities.filter(
        (entity) =>
          (entity.map === map.id || entity.map === map.name) && entity.mapX !== undefined && entity.mapY !== undefined,
      );
      return { entity: map, ...(imagePath === undefined ? {} : { imagePath }), pins };
    });
}
