// The published entities of a universe: notes whose status is in the publication list, with their links,
// backlinks and HTML bodies.
import { compareText } from "../../universe/collation";
import {
  entityFromNote as vaultEntityFromNote,
  type VaultEntity,
} from "../../universe/entity";
import { propertiesConfigPath } from "../../universe/universeFiles";
import type { VaultFile } from "../../universe/vaultSnapshot";
import {
  presentationReader,
  type EntityPresentation,
  type PresentationReader,
} from "./entityPresentation";
import { resolveAssetPath } from "./assetPaths";
import {
  buildEntityLookup,
  linkEntities,
  linkKey,
  type EntityLinks,
} from "./readerLinks";
import {
  renderReaderMarkdown,
  withLazyFields,
  type WikilinkResolver,
} from "./readerMarkdown";
import { readEntityNotes, type ReaderNote } from "./readerNotes";
import { entityRoute } from "./readerRoutes";
import type { HtmlSanitizer } from "./sanitizeHtml";

export { propertiesConfigPath };

/** The notes entity of a published note, with what the reader adds to it. */
export interface ReaderEntity extends VaultEntity {
  readonly linkedIds: readonly string[];
  readonly route: string;
  readonly html: string;
  readonly sourceContent: string;
  readonly modifiedMs: number | null;
  readonly date?: string;
  readonly start?: string;
  readonly end?: string;
  readonly map?: string;
  readonly mapX?: number;
  readonly mapY?: number;
  readonly presentation?: EntityPresentation;
}

type LazyEntityFields = Pick<ReaderEntity, "linkedIds" | "backlinks" | "html">;
type UnlinkedEntity = Omit<ReaderEntity, keyof LazyEntityFields>;

const isNonBlankText = (value: unknown): value is string =>
  typeof value === "string" && value.trim() !== "";

// A YAML year such as `date: 1815` is read as a number; it is still the entity's date.
function trimmedText(value: unknown): string | undefined {
  const text =
    typeof value === "number" && Number.isFinite(value) ? String(value) : value;
  return isNonBlankText(text) ? text.trim() : undefined;
}

function coordinate(value: unknown): number | undefined {
  if (typeof value === "number")
    return Number.isFinite(value) ? value : undefined;
  if (!isNonBlankText(value)) return undefined;
  const number = Number(value.trim());
  return Number.isFinite(number) ? number : undefined;
}

function entityFromNote(
  note: ReaderNote,
  readPresentation: PresentationReader,
  assetPaths: readonly string[],
): UnlinkedEntity {
  const frontMatter = note.data;
  const { backlinks: _unlinked, ...base } = vaultEntityFromNote(
    { ...note.file, relativePath: note.path },
    frontMatter,
    note.content,
  );
  const entity: { -readonly [K in keyof UnlinkedEntity]: UnlinkedEntity[K] } = {
    ...base,
    route: entityRoute(base.type, base.id),
    sourceContent: note.file.content,
    modifiedMs: note.file.modifiedMs,
  };
  // Optional fields are set only when present, so that absent ones are not even keys.
  for (const key of ["date", "start", "end", "map"] as const) {
    const value = trimmedText(frontMatter[key]);
    if (value !== undefined) entity[key] = value;
  }
  for (const key of ["mapX", "mapY"] as const) {
    const value = coordinate(frontMatter[key]);
    if (value !== undefined) entity[key] = value;
  }
  const presentation = readPresentation(
    base.type,
    frontMatter,
    assetPaths,
    note.path,
  );
  if (presentation !== undefined) entity.presentation = presentation;
  return entity;
}

/** The lookup that turns a wikilink target into a link to a published entity. */
export function entityLinkResolver(
  lookup: ReadonlyMap<string, { route: string; name: string }>,
): WikilinkResolver {
  return (target) => {
    const entity = lookup.get(linkKey(target));
    return entity ? { route: entity.route, label: entity.name } : undefined;
  };
}

export interface PublishContext {
  readonly assetPaths: readonly string[];
  readonly propertiesText: string | undefined;
}

/** As `readPublishedEntities`, over notes already read. */
export function publishEntities(
  notes: readonly ReaderNote[],
  statuses: readonly string[],
  warnings: string[],
  sanitize: HtmlSanitizer,
  context: PublishContext,
): ReaderEntity[] {
  const published = new Set(statuses);
  const readPresentation = presentationReader(context.propertiesText);
  const takenIds = new Set<string>();
  const unlinked: UnlinkedEntity[] = [];
  for (const note of notes) {
    const { id, type, name, status } = note.data;
    if (
      !isNonBlankText(id) ||
      !isNonBlankText(type) ||
      !isNonBlankText(name) ||
      !isNonBlankText(status)
    ) {
      warnings.push(`${note.path} is missing required entity frontmatter.`);
      continue;
    }
    if (!published.has(status.trim())) continue;
    if (takenIds.has(id)) {
      warnings.push(`${note.path} has duplicate published id ${id}.`);
      continue;
    }
    takenIds.add(id);
    unlinked.push(entityFromNote(note, readPresentation, context.assetPaths));
  }
  // The contents need none of the links: they are worked out for every entity when one entity's are first read.
  let lookup: Map<string, UnlinkedEntity> | undefined;
  let links: Map<string, EntityLinks> | undefined;
  const lookupOf = () => (lookup ??= buildEntityLookup(unlinked));
  const linksOf = (id: string) =>
    (links ??= linkEntities(unlinked, lookupOf())).get(id)!;
  let resolver: WikilinkResolver | undefined;
  const resolveLink: WikilinkResolver = (target) =>
    (resolver ??= entityLinkResolver(lookupOf()))(target);
  const entities = unlinked.map((entity): ReaderEntity => {
    const resolveImage = (reference: string) =>
      resolveAssetPath(context.assetPaths, entity.path, reference);
    return withLazyFields<UnlinkedEntity, LazyEntityFields>(entity, {
      linkedIds: () => linksOf(entity.id).linkedIds,
      backlinks: () => linksOf(entity.id).backlinks,
      html: () =>
        renderReaderMarkdown(entity.body, resolveLink, sanitize, resolveImage),
    });
  });
  return entities.sort((left, right) => compareText(left.name, right.name));
}

/** The binary files of a snapshot, as universe-relative paths with "/". */
export function assetPathsOf(files: readonly VaultFile[]): string[] {
  return files
    .filter((file) => file.binary)
    .map((file) => file.relativePath.replace(/\\/g, "/"));
}

export function readPublishedEntities(
  files: readonly VaultFile[],
  statuses: readonly string[],
  warnings: string[],
  sanitize: HtmlSanitizer,
): ReaderEntity[] {
  const propertiesText = files.find(
    (file) => file.relativePath.replace(/\\/g, "/") === propertiesConfigPath,
  )?.content;
  return publishEntities(readEntityNotes(files), statuses, warnings, sanitize, {
    assetPaths: assetPathsOf(files),
    propertiesText,
  });
}

/** As `collectStatuses`, over notes already read. */
export function statusesOf(notes: readonly ReaderNote[]): string[] {
  const statuses = new Set<string>();
  for (const note of notes) {
    if (isNonBlankText(note.data.status)) statuses.add(note.data.status.trim());
  }
  return [...statuses].sort(compareText);
}

export function collectStatuses(files: readonly VaultFile[]): string[] {
  return statusesOf(readEntityNotes(files));
}
