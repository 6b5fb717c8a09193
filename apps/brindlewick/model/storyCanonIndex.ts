/** The story application's own reading of the universe's notes: canon entities, references and findings. */
import { parse as parseYaml } from "yaml";
import { detectBrowserLocale, filterLocaleNames, localeList } from "./localisation";
import type { CanonRef } from "./project";
import { isRecord, textList, type JsonRecord } from "./recordAccess";
import type { StoryFinding } from "./storyFinding";

/** One file of a universe snapshot, as the back end or the browser walk hands it over. */
export interface CanonSourceFile {
  readonly relativePath: string;
  readonly content: string;
  readonly modifiedMs?: number | null;
}

export interface CanonEntity {
  readonly id: string;
  readonly type: string;
  readonly name: string;
  readonly status: string;
  readonly path: string;
  readonly tags: readonly string[];
  readonly aliases: readonly string[];
  readonly parentId?: string;
  readonly childrenIds: readonly string[];
  readonly folder?: string;
  readonly customProperties: Readonly<Record<string, unknown>>;
  readonly frontmatter: Readonly<Record<string, unknown>>;
  readonly body: string;
  readonly content: string;
  readonly modifiedMs?: number;
}

/** A canon reference as the index builds it; stories keep the `CanonRef` part. */
export interface IndexedCanonRef extends CanonRef {
  readonly favorite: boolean;
  readonly childrenIds?: readonly string[];
  readonly parentId?: string;
  readonly folderDescription: boolean;
  readonly source: "halvenmoor";
  readonly missingIdentity?: true;
  readonly identityWarning?: string;
}

export interface StoryCanonIndex {
  readonly entities: readonly CanonEntity[];
  readonly canonRefs: readonly IndexedCanonRef[];
  readonly findings: readonly StoryFinding[];
  readonly typeCounts: Readonly<Record<string, number>>;
  readonly propertiesConfig?: JsonRecord;
}

export const PROPERTIES_CONFIG_PATH = ".orvanel/properties.json";
export const UNIVERSE_PROFILE_PATH = ".orvanel/universe.json";
const UNTERMINATED_FENCE = "Unterminated YAML frontmatter fence.";
const RESERVED_KEYS = new Set(["id", "type", "name", "status", "tags", "aliases", "parentId", "childrenIds", "folder"]);

export function splitStoryFrontMatter(text: string): { data?: JsonRecord; body: string; error?: string } {
  const normalized = text.replace(/\r\n/g, "\n");
  if (!normalized.startsWith("---\n")) return { body: normalized };
  const closing = normalized.indexOf("\n---", 3);
  if (closing < 0) return { body: normalized, error: UNTERMINATED_FENCE };
  const lineEnd = normalized.indexOf("\n", closing + 1);
  const body = lineEnd < 0 ? "" : normalized.slice(lineEnd + 1);
  try {
    const parsed: unknown = parseYaml(normalized.slice(4, Math.max(4, closing)));
    return { data: isRecord(parsed) ? parsed : {}, body };
  } catch (error) {
    return { body, error: error instanceof Error ? error.message : String(error) };
  }
}

const PLACEHOLDER = /\{\{\s*[a-z0-9_-]+\s*\}\}/i;

function isTemplatePath(path: string): boolean {
  const normalized = path.replace(/\\/g, "/").toLowerCase();
  if (normalized.startsWith(".orvanel/templates/")) return true;
  return normalized.split("/").some((segment) => segment === "templates" || segment === "_templates");
}

function isTemplateNote(path: string, data: JsonRecord): boolean {
  if (isTemplatePath(path)) return true;
  const mentionsTemplate = (value: unknown) => typeof value === "string" && value.trim().toLowerCase().includes("template");
  if (mentionsTemplate(data.type) || mentionsTemplate(data.kind) || mentionsTemplate(data.status)) return true;
  if (data.template === true) return true;
  return [data.id, data.name].some((value) => typeof value === "string" && PLACEHOLDER.test(value));
}

const nonEmptyText = (value: unknown): value is string => typeof value === "string" && value.trim() !== "";
const nonEmptyTexts = (value: unknown) => textList(value).filter((text) => text.trim() !== "");

function fileName(path: string): string {
  const segments = path.replace(/\\/g, "/").split("/");
  return segments[segments.length - 1] ?? "";
}

function withoutMd(name: string): string {
  return name.replace(/\.md$/i, "");
}

/** "Notes/Old Road_2.md" gives "notes:old-road:2": stable, readable and free of characters ids avoid. */
export function unidentifiedPathKey(path: string): string {
  const key = withoutMd(path.replace(/\\/g, "/"))
    .toLowerCase()
    .replace(/[^a-z0-9/_-]+/g, "-")
    .replace(/[/_]+/g, ":")
    .replace(/^-+|-+$/g, "")
    .replace(/:{2,}/g, ":");
  return key === "" ? "untitled" : key;
}

function isFolderNoteName(path: string): boolean {
  const segments = path.replace(/\\/g, "/").split("/");
  const name = withoutMd(segments[segments.length - 1] ?? "").toLowerCase();
  const folder = (segments[segments.length - 2] ?? "").toLowerCase();
  return name === "_folder" || name === "folder" || name === "index" || (folder !== "" && name === folder);
}

function previewOf(body: string): string | undefined {
  const trimmed = body.trim().slice(0, 800);
  return trimmed === "" ? undefined : trimmed;
}

function modified(file: CanonSourceFile): { canonSourceModifiedMs?: number } {
  return typeof file.modifiedMs === "number" ? { canonSourceModifiedMs: file.modifiedMs } : {};
}

function unidentifiedRef(file: CanonSourceFile, body: string, identityWarning: string): IndexedCanonRef {
  const label = withoutMd(fileName(file.relativePath)).replace(/[-_]+/g, " ").trim() || file.relativePath;
  const preview = previewOf(body);
  return {
    id: `unidentified:${unidentifiedPathKey(file.relativePath)}`,
    kind: "unidentified-note",
    label,
    ...(preview !== undefined ? { preview } : {}),
    tags: [],
    favorite: false,
    folderDescription: isFolderNoteName(file.relativePath),
    missingIdentity: true,
    identityWarning,
    source: "halvenmoor",
    canonSourcePath: file.relativePath,
    ...modified(file),
  };
}

function entityRef(entity: CanonEntity, file: CanonSourceFile): IndexedCanonRef {
  const preview = previewOf(entity.body);
  const flag = (key: string) => entity.customProperties[key] === true;
  return {
    id: entity.id,
    kind: entity.type,
    label: entity.name,
    ...(preview !== undefined ? { preview } : {}),
    tags: entity.tags,
    status: entity.status,
    favorite: flag("favorite") || flag("starred") || flag("pinned") || entity.tags.includes("favorite") || entity.tags.includes("favorites"),
    aliases: entity.aliases,
    ...(entity.parentId !== undefined ? { parentId: entity.parentId } : {}),
    childrenIds: entity.childrenIds,
    properties: entity.customProperties,
    frontmatter: entity.frontmatter,
    folderDescription: entity.type === "folder-description" || entity.folder !== undefined,
    source: "halvenmoor",
    canonSourcePath: entity.path,
    ...modified(file),
  };
}

function readPropertiesConfig(files: readonly CanonSourceFile[], findings: StoryFinding[]): JsonRecord | undefined {
  const file = files.find((candidate) => candidate.relativePath === PROPERTIES_CONFIG_PATH);
  if (!file) return undefined;
  const finding = (message: string) =>
    findings.push({ code: "invalid_halvenmoor_properties", severity: "warning", message, ref: file.relativePath });
  try {
    const parsed: unknown = JSON.parse(file.content);
    if (isRecord(parsed)) return parsed;
    finding("Halvenmoor properties config must be a JSON object.");
  } catch (error) {
    finding(`Halvenmoor properties config must be valid JSON: ${error instanceof Error ? error.message : String(error)}`);
  }
  return undefined;
}

export function buildCanonIndex(files: readonly CanonSourceFile[]): StoryCanonIndex {
  const findings: StoryFinding[] = [];
  const propertiesConfig = readPropertiesConfig(files, findings);
  const entities: CanonEntity[] = [];
  const entityRefs: IndexedCanonRef[] = [];
  const unidentified: IndexedCanonRef[] = [];
  for (const file of files) {
    const path = file.relativePath;
    if (!path.endsWith(".md") || path.startsWith(".orvanel/")) continue;
    const split = splitStoryFrontMatter(file.content);
    if (split.data === undefined) {
      if (isTemplatePath(path)) continue;
      if (split.error !== undefined) {
        findings.push({
          code: "invalid_frontmatter",
          severity: "warning",
          message: `Halvenmoor note "${path}" has invalid frontmatter and was imported as read-only unidentified canon: ${split.error}`,
          ref: path,
        });
        unidentified.push(unidentifiedRef(file, split.body, `This note has invalid Halvenmoor frontmatter: ${split.error}`));
      } else {
        findings.push({
          code: "missing_canon_identity",
          severity: "warning",
          message: `Halvenmoor note "${path}" has no frontmatter/id and was imported as read-only unidentified canon.`,
          ref: path,
        });
        unidentified.push(unidentifiedRef(file, split.body, "This note has no Halvenmoor frontmatter/id."));
      }
      continue;
    }
    const data = split.data;
    if (isTemplateNote(path, data)) continue;
    if (!nonEmptyText(data.id) || !nonEmptyText(data.type) || !nonEmptyText(data.name)) {
      findings.push({
        code: "missing_canon_identity",
        severity: "warning",
        message: `Halvenmoor note "${path}" is missing id, type, or name and was imported as read-only unidentified canon.`,
        ref: path,
      });
      unidentified.push(unidentifiedRef(file, split.body, "This note is missing id, type, or name in frontmatter."));
      continue;
    }
    const customProperties = Object.fromEntries(Object.entries(data).filter(([key]) => !RESERVED_KEYS.has(key)));
    const entity: CanonEntity = {
      id: data.id,
      type: data.type,
      name: data.name,
      status: typeof data.status === "string" ? data.status : "unknown",
      path,
      tags: nonEmptyTexts(data.tags),
      aliases: nonEmptyTexts(data.aliases),
      ...(typeof data.parentId === "string" ? { parentId: data.parentId } : {}),
      childrenIds: textList(data.childrenIds),
      ...(typeof data.folder === "string" ? { folder: data.folder } : {}),
      customProperties,
      frontmatter: data,
      body: split.body,
      content: file.content,
      ...(typeof file.modifiedMs === "number" ? { modifiedMs: file.modifiedMs } : {}),
    };
    entities.push(entity);
    entityRefs.push(entityRef(entity, file));
  }

  const counts = new Map<string, number>();
  for (const entity of entities) counts.set(entity.id, (counts.get(entity.id) ?? 0) + 1);
  for (const [id, count] of counts) {
    if (count > 1) findings.push({ code: "duplicate_id", severity: "error", message: `Duplicate Halvenmoor entity id "${id}".`, id });
  }
  const typeCounts: Record<string, number> = {};
  for (const entity of entities) typeCounts[entity.type] = (typeCounts[entity.type] ?? 0) + 1;
  return {
    entities,
    canonRefs: [...entityRefs, ...unidentified],
    findings,
    typeCounts,
    ...(propertiesConfig !== undefined ? { propertiesConfig } : {}),
  };
}

export type StoryUniverseProfile = {
  readonly name?: string;
  readonly icon?: { readonly type: "image" | "preset"; readonly value: string };
  readonly taxonomyVersion?: string;
  readonly localization: {
    readonly primaryLocale: string;
    readonly locales: readonly string[];
    readonly localeNames: Readonly<Record<string, string>>;
  };
};

export function readStoryUniverseProfile(
  files: readonly CanonSourceFile[],
  browserLocale: () => string = () => detectBrowserLocale(),
): StoryUniverseProfile | undefined {
  const file = files.find((candidate) => candidate.relativePath === UNIVERSE_PROFILE_PATH);
  if (!file) return undefined;
  let stored: unknown;
  try {
    stored = JSON.parse(file.content);
  } catch {
    return undefined;
  }
  if (!isRecord(stored)) return undefined;
  const name = typeof stored.name === "string" && stored.name.trim() !== "" ? stored.name.trim() : undefined;
  const icon = isRecord(stored.icon) && stored.icon.type != null && stored.icon.value != null ? stored.icon : undefined;
  const localization = isRecord(stored.localization) ? stored.localization : {};
  const given = typeof localization.primaryLocale === "string" && localization.primaryLocale.trim() !== "" ? localization.primaryLocale : undefined;
  const locales = localeList(given ?? browserLocale(), textList(localization.locales));
  const localeNames = filterLocaleNames(isRecord(localization.localeNames) ? localization.localeNames : undefined, locales) ?? {};
  return {
    ...(name !== undefined ? { name } : {}),
    ...(icon ? { icon: { type: icon.type === "image" ? "image" : "preset", value: String(icon.value) } } : {}),
    ...(typeof stored.taxonomyVersion === "string" ? { taxonomyVersion: stored.taxonomyVersion } : {}),
    localization: { primaryLocale: locales[0], locales, localeNames },
  } as StoryUniverseProfile;
}
