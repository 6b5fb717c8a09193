// The entity of a note as the user sees it now: an open tab's unsaved text over the last index.
import { entityFromNote, type VaultEntity } from "../../universe/entity";
import {
  readNoteFrontmatter,
  replaceBodyKeepingFrontmatter,
  splitFrontmatter,
  type SplitNote,
} from "../../universe/frontMatter";
import { noteBaseName } from "../../universe/notePath";
import { toSlug } from "../../universe/slug";
import type { VaultFile } from "../../universe/vaultSnapshot";
import { extractWikilinks } from "../../universe/wikilinks";
import type { VaultIndex } from "./vaultIndex";

export interface LiveTab {
  readonly path: string;
  readonly content: string;
  readonly absolutePath?: string;
  readonly modifiedMs?: number | null;
}

/** A value that counts as given: not missing, empty, null or false; turned into text. */
const givenText = (value: unknown): string | undefined =>
  value === undefined || value === null || value === "" || value === false ? undefined : String(value);

function textList(value: unknown, fallback: readonly string[]): readonly string[] {
  if (Array.isArray(value)) return value.map((item) => String(item ?? ""));
  if (typeof value === "string" && value.trim() !== "") return [value.trim()];
  return fallback;
}

const textOr = (value: unknown, fallback: string | undefined): string | undefined => (typeof value === "string" ? value : fallback);

export function getLiveEntity(
  index: Pick<VaultIndex, "entities" | "markdownFiles" | "propertiesConfig">,
  path: string,
  tabs: readonly LiveTab[],
): VaultEntity | undefined {
  const indexed = index.entities.find((entity) => entity.path === path);
  const tab = tabs.find((candidate) => candidate.path === path);
  if (!tab) return indexed;
  const reading = readNoteFrontmatter(tab.content);
  if (!reading.ok) return indexed;
  const data = reading.data;
  const file: VaultFile = index.markdownFiles.find((candidate) => candidate.relativePath === path) ?? {
    relativePath: path,
    absolutePath: tab.absolutePath ?? path,
    content: tab.content,
    binary: false,
    modifiedMs: tab.modifiedMs ?? null,
  };
  const fromText = entityFromNote(file, data, reading.content);
  const live = { ...fromText, body: reading.content, wikilinks: extractWikilinks(reading.content) };
  if (!indexed) {
    const baseName = noteBaseName(path) || "Untitled";
    const parentId = textOr(data.parentId, undefined);
    const folder = textOr(data.folder, undefined);
    const { parentId: _p, folder: _f, ...rest } = live;
    return {
      ...rest,
      id: givenText(data.id) ?? (toSlug(baseName) || baseName),
      name: givenText(data.name) ?? baseName,
      type: givenText(data.type) ?? index.propertiesConfig?.entityTypes.defaultType ?? "concept",
      status: givenText(data.status) ?? index.propertiesConfig?.statuses.defaultStatus ?? "draft",
      tags: textList(data.tags, []),
      aliases: textList(data.aliases, []),
      childrenIds: textList(data.childrenIds, []),
      ...(parentId === undefined ? {} : { parentId }),
      ...(folder === undefined ? {} : { folder }),
      backlinks: [],
    };
  }
  const parentId = textOr(data.parentId, indexed.parentId);
  const folder = textOr(data.folder, indexed.folder);
  const { parentId: _p, folder: _f, ...base } = indexed;
  const { variants: _v, ...withoutVariants } = base;
  return {
    ...withoutVariants,
    ...(live.variants === undefined ? {} : { variants: live.variants }),
    id: givenText(data.id) ?? indexed.id,
    name: givenText(data.name) ?? indexed.name,
    type: givenText(data.type) ?? indexed.type,
    status: givenText(data.status) ?? indexed.status,
    tags: textList(data.tags, indexed.tags),
    aliases: textList(data.aliases, indexed.aliases),
    childrenIds: textList(data.childrenIds, indexed.childrenIds),
    ...(parentId === undefined ? {} : { parentId }),
    ...(folder === undefined ? {} : { folder }),
    customProperties: live.customProperties,
    body: live.body,
    wikilinks: live.wikilinks,
  };
}

/** The open note's text split into its front-matter block and body. */
export function splitNoteContent(text: string): SplitNote {
  return splitFrontmatter(text);
}

/** The open note's text with a new body under its unchanged front matter. */
export function replaceNoteBody(tab: Pick<LiveTab, "content">, body: string): string {
  return replaceBodyKeepingFrontmatter(tab.content, body);
}
