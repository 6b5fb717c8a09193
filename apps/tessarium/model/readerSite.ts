// The reader's readable edition of a universe, built whole from one folder snapshot.
import type { VaultFile } from "../../universe/vaultSnapshot";
import { resolveAssetPath } from "./assetPaths";
import {
  assetPathsOf,
  entityLinkResolver,
  propertiesConfigPath,
  publishEntities,
  statusesOf,
  type ReaderEntity,
} from "./readerEntities";
import { buildEntityLookup } from "./readerLinks";
import {
  renderReaderMarkdown,
  withLazyHtml,
  type WikilinkResolver,
} from "./readerMarkdown";
import { readEntityNotes } from "./readerNotes";
import { toForwardSlashes } from "./readerPaths";
import { readPublishedStories, type ReaderStory } from "./readerStories";
import type { HtmlSanitizer } from "./sanitizeHtml";
import {
  parseSiteConfig,
  publishedStatusesOf,
  siteConfigPath,
  type ReaderSiteConfig,
} from "./siteConfig";
import {
  readUniverseProfile,
  type ReaderUniverseProfile,
} from "./universeProfile";

export interface ReaderSite {
  readonly vaultPath: string;
  readonly config: ReaderSiteConfig;
  readonly universeProfile?: ReaderUniverseProfile;
  readonly title: string;
  readonly description: string;
  readonly entities: readonly ReaderEntity[];
  readonly availableStatuses: readonly string[];
  readonly assetPaths: readonly string[];
  readonly stories: readonly ReaderStory[];
  readonly warnings: readonly string[];
}

/** The last segment of the universe folder's path, trailing slashes ignored. */
function folderNameOf(vaultPath: string): string {
  const segments = toForwardSlashes(vaultPath).replace(/\/+$/, "").split("/");
  return segments[segments.length - 1];
}

const nonBlank = (value: unknown): value is string =>
  typeof value === "string" && value.trim() !== "";

function renderScenes(
  stories: readonly ReaderStory[],
  entities: readonly ReaderEntity[],
  assetPaths: readonly string[],
  sanitize: HtmlSanitizer,
): ReaderStory[] {
  // Scene bodies render when first shown; the lookup waits for the first of them.
  let lookup: WikilinkResolver | undefined;
  const resolveLink: WikilinkResolver = (target) =>
    (lookup ??= entityLinkResolver(buildEntityLookup(entities)))(target);
  const resolveImage = (reference: string) =>
    resolveAssetPath(assetPaths, undefined, reference);
  return stories.map((story) => ({
    ...story,
    sequences: story.sequences.map((sequence) => ({
      ...sequence,
      events: sequence.events.map((scene) =>
        withLazyHtml(scene, () =>
          scene.text === undefined
            ? ""
            : renderReaderMarkdown(
                scene.text,
                resolveLink,
                sanitize,
                resolveImage,
              ),
        ),
      ),
    })),
  }));
}

/** Throws a `SiteConfigError` when the site configuration cannot be used; every other problem is a warning. */
export function buildReaderSite(
  vaultPath: string,
  files: readonly VaultFile[],
  sanitize: HtmlSanitizer,
): ReaderSite {
  const textAt = (path: string) =>
    files.find(
      (file) => !file.binary && toForwardSlashes(file.relativePath) === path,
    )?.content;
  const config = parseSiteConfig(textAt(siteConfigPath), siteConfigPath);
  const universeProfile = readUniverseProfile(files);
  const notes = readEntityNotes(files);
  const assetPaths = assetPathsOf(files);
  const warnings: string[] = [];
  const entities = publishEntities(
    notes,
    publishedStatusesOf(config),
    warnings,
    sanitize,
    {
      assetPaths,
      propertiesText: textAt(propertiesConfigPath),
    },
  );
  const stories = renderScenes(
    readPublishedStories(files, warnings),
    entities,
    assetPaths,
    sanitize,
  );
  const title = nonBlank(config.site?.title)
    ? config.site.title
    : folderNameOf(vaultPath);
  const description = nonBlank(config.site?.description)
    ? config.site.description
    : `A public guide to ${title}.`;
  return {
    vaultPath,
    config,
    ...(universeProfile === undefined ? {} : { universeProfile }),
    title,
    description,
    entities,
    availableStatuses: statusesOf(notes),
    assetPaths,
    stories,
    warnings,
  };
}
