// Universe-wide front-matter maintenance: each scan is pure and gives, per affected note, the exact new text;
// the settings dialog previews it, checks each item for staleness and writes it.
import { compareText } from "../../universe/collation";
import {
  isPlainMapping,
  joinFrontmatter,
  readNoteFrontmatter,
  splitFrontmatter,
} from "../../universe/frontMatter";
import {
  getBaseName,
  isInDataFolder,
  noteBaseName,
  parentPath,
  rootNotePath,
} from "../../universe/notePath";
import { toSlug } from "../../universe/slug";
import type { VaultFile } from "../../universe/vaultSnapshot";
import {
  applyFrontmatterEdits,
  noteFrontmatterBlock,
  parseFrontmatter,
  parseFrontmatterDocument,
  updateFrontmatterValues,
  type FrontmatterEdit,
} from "./frontMatterEdits";
import { migrateTo3 } from "./propertiesMigration";
import type { PropertiesConfig } from "./propertiesConfig";
import {
  getAllPropertyValues,
  getPropertyPath,
  getValueAtPath,
  hasValueAtPath,
} from "./propertiesQueries";
import { orderFrontmatterKeys } from "./propertyKeyOrder";
import { flattenPropertyDefinitions } from "./propertyTree";
import { collectStartingValues } from "./propertyVisibility";
import { buildEntityFrontmatter } from "./newNotes";

export interface FrontmatterRepairItem {
  readonly path: string;
  readonly name: string;
  readonly id: string;
  readonly type: string;
  readonly status: "draft";
  readonly kind: "folder-description" | "note";
  readonly reason: "invalid_frontmatter" | "missing_frontmatter";
  readonly folder?: string;
  readonly nextContent: string;
  readonly modifiedMs: number | null;
}

export interface NormalizationItem {
  readonly path: string;
  readonly name: string;
  readonly type: string;
  readonly addedFields: readonly string[];
  readonly reordered: boolean;
  readonly nextContent: string;
  readonly modifiedMs: number | null;
}

export interface PropertyMove {
  readonly propertyId: string;
  readonly fromPath: readonly string[];
  readonly toPath: readonly string[];
  readonly action: "copy" | "cleanup-duplicate";
}

export interface MigrationItem {
  readonly path: string;
  readonly status: "ready" | "dirty" | "conflict" | "invalid-yaml";
  readonly moves: readonly PropertyMove[];
  readonly conflicts: readonly string[];
  readonly copyContent?: string;
  readonly nextContent?: string;
  readonly modifiedMs: number | null;
}

export interface MigrationPlan {
  readonly sourceVersion: string | undefined;
  readonly upgradedConfig: PropertiesConfig;
  readonly items: readonly MigrationItem[];
}

const byPath = <T extends { readonly path: string }>(items: T[]): T[] =>
  items.sort((a, b) => compareText(a.path, b.path));

const notesOutsideDataFolder = (files: readonly VaultFile[]): VaultFile[] =>
  files.filter(
    (file) =>
      !file.binary &&
      file.relativePath.endsWith(".md") &&
      !isInDataFolder(file.relativePath),
  );

const nonBlankText = (value: unknown): string | undefined =>
  typeof value === "string" && value.trim() !== "" ? value : undefined;

/** The note with its block replaced, everything after the closing fence kept byte for byte. */
function withBlock(text: string, block: string): string {
  const parts = noteFrontmatterBlock(text);
  if (!parts) return text;
  const lineBreak = parts.block.includes("\r\n") ? "\r\n" : "\n";
  return block.replace(/\r?\n/g, lineBreak) + parts.rest;
}

/**
 * The body a repaired note keeps: an unreadable block is what the writer typed, so its text stays in the
 * note as a YAML code block ahead of the body instead of being dropped.
 */
function keptBlockBody(text: string): string {
  const { frontmatterRaw, bodyMarkdown } = splitFrontmatter(text);
  if (frontmatterRaw === "") return bodyMarkdown;
  const inner = frontmatterRaw.replace(/^---\n/, "").replace(/\n?---$/, "");
  const longest = Math.max(
    0,
    ...(inner.match(/`+/g) ?? []).map((run) => run.length),
  );
  const fence = "`".repeat(Math.max(3, longest + 1));
  return `${fence}yaml\n${inner}\n${fence}\n\n${bodyMarkdown}`;
}

export function scanFrontmatterRepairs(snapshot: {
  readonly rootPath: string;
  readonly files: readonly VaultFile[];
  readonly directories: readonly string[];
  readonly defaultType?: string;
}): FrontmatterRepairItem[] {
  const rootNote = rootNotePath(snapshot.rootPath);
  const directories = new Set(snapshot.directories);
  const items: FrontmatterRepairItem[] = [];
  for (const file of notesOutsideDataFolder(snapshot.files)) {
    if (file.relativePath === rootNote) continue;
    const fenced = file.content.startsWith("---");
    if (fenced && readNoteFrontmatter(file.content).ok) continue;
    const name = noteBaseName(file.relativePath);
    const folderPath =
      parentPath(file.relativePath) === ""
        ? name
        : `${parentPath(file.relativePath)}/${name}`;
    const isFolderNote = directories.has(folderPath);
    const slug = toSlug(name);
    const id = isFolderNote ? `${slug || "folder"}-folder` : slug || "untitled";
    const type = isFolderNote
      ? "folder-description"
      : (snapshot.defaultType ?? "concept");
    const front = buildEntityFrontmatter({
      id,
      type,
      name,
      ...(isFolderNote ? { folder: name } : {}),
    });
    const body = keptBlockBody(file.content);
    items.push({
      path: file.relativePath,
      name,
      id,
      type,
      status: "draft",
      kind: isFolderNote ? "folder-description" : "note",
      reason: fenced ? "invalid_frontmatter" : "missing_frontmatter",
      ...(isFolderNote ? { folder: name } : {}),
      nextContent: joinFrontmatter(front, body),
      modifiedMs: file.modifiedMs,
    });
  }
  return byPath(items);
}

const baseKeys = ["id", "type", "name", "status", "tags", "aliases"] as const;

export function scanMetadataNormalization(input: {
  readonly files: readonly VaultFile[];
  readonly propertiesConfig: PropertiesConfig;
}): NormalizationItem[] {
  const config = input.propertiesConfig;
  const items: NormalizationItem[] = [];
  for (const file of notesOutsideDataFolder(input.files)) {
    const parts = noteFrontmatterBlock(file.content);
    if (!parts) continue;
    const data = parseFrontmatter(parts.block);
    const keys = Object.keys(data);
    if (keys.length === 0) continue;
    const name =
      nonBlankText(data.name) ?? noteBaseName(getBaseName(file.relativePath));
    const type = nonBlankText(data.type) ?? config.entityTypes.defaultType;
    const baseValues: Record<string, unknown> = {
      id: toSlug(name) || "untitled",
      type,
      name,
      status: config.statuses.defaultStatus,
      tags: [],
      aliases: [],
    };
    const added: Record<string, unknown> = {};
    for (const key of baseKeys)
      if (!Object.hasOwn(data, key)) added[key] = baseValues[key];
    const current = {
      ...baseValues,
      ...Object.fromEntries(
        Object.entries(getAllPropertyValues(data, config)).filter(
          ([, value]) => value !== undefined,
        ),
      ),
    };
    Object.assign(
      added,
      collectStartingValues(config, type, current, new Set(baseKeys)),
    );
    const order = orderFrontmatterKeys(config, type, keys);
    const reordered = order.some((key, index) => key !== keys[index]);
    const addedFields = Object.keys(added);
    if (addedFields.length === 0 && !reordered) continue;
    items.push({
      path: file.relativePath,
      name,
      type,
      addedFields,
      reordered,
      nextContent: withBlock(
        file.content,
        updateFrontmatterValues(parts.block, added, config, type),
      ),
      modifiedMs: file.modifiedMs,
    });
  }
  return byPath(items);
}

function sameValue(left: unknown, right: unknown): boolean {
  if (Array.isArray(left) || Array.isArray(right)) {
    return (
      Array.isArray(left) &&
      Array.isArray(right) &&
      left.length === right.length &&
      left.every((item, i) => sameValue(item, right[i]))
    );
  }
  if (isPlainMapping(left) || isPlainMapping(right)) {
    if (!isPlainMapping(left) || !isPlainMapping(right)) return false;
    const keys = Object.keys(left);
    return (
      keys.length === Object.keys(right).length &&
      keys.every(
        (key) => Object.hasOwn(right, key) && sameValue(left[key], right[key]),
      )
    );
  }
  return Object.is(left, right) || left === right;
}

/** The first proper prefix of `path` that holds something other than a mapping. */
function blockingPrefix(
  data: unknown,
  path: readonly string[],
): string[] | undefined {
  for (let length = 1; length < path.length; length += 1) {
    const prefix = path.slice(0, length);
    if (
      hasValueAtPath(data, prefix) &&
      !isPlainMapping(getValueAtPath(data, prefix))
    )
      return prefix;
  }
  return undefined;
}

interface PlannedMove {
  readonly propertyId: string;
  readonly fromPath: readonly string[];
  readonly toPath: readonly string[];
}

interface ConflictTexts {
  readonly blocked: (id: string, prefix: string) => string;
  readonly differs: (id: string, from: string, to: string) => string;
}

const dotted = (path: readonly string[]): string => path.join(".");
const invalidYamlConflict =
  "The YAML frontmatter is invalid and will not be changed.";
const unsavedConflict = "This note has unsaved changes.";

function planNote(
  file: VaultFile,
  planned: readonly PlannedMove[],
  extraConflicts: (data: unknown) => string[],
  texts: ConflictTexts,
  dirtyPaths: ReadonlySet<string>,
  dirtyKeepsConflicts: boolean,
): MigrationItem | undefined {
  const parts = noteFrontmatterBlock(file.content);
  if (!parts) return undefined;
  const base = { path: file.relativePath, modifiedMs: file.modifiedMs };
  const document = parseFrontmatterDocument(parts.block);
  if (!document)
    return {
      ...base,
      status: "invalid-yaml",
      moves: [],
      conflicts: [invalidYamlConflict],
    };
  const data = parseFrontmatter(parts.block);
  const conflicts = extraConflicts(data);
  const moves: PropertyMove[] = [];
  for (const move of planned) {
    if (!hasValueAtPath(data, move.fromPath)) continue;
    const prefix = blockingPrefix(data, move.toPath);
    if (prefix) {
      conflicts.push(texts.blocked(move.propertyId, dotted(prefix)));
    } else if (hasValueAtPath(data, move.toPath)) {
      if (
        sameValue(
          getValueAtPath(data, move.fromPath),
          getValueAtPath(data, move.toPath),
        )
      ) {
        moves.push({ ...move, action: "cleanup-duplicate" });
      } else {
        conflicts.push(
          texts.differs(
            move.propertyId,
            dotted(move.fromPath),
            dotted(move.toPath),
          ),
        );
      }
    } else {
      moves.push({ ...move, action: "copy" });
    }
  }
  if (moves.length === 0 && conflicts.length === 0) return undefined;
  if (dirtyPaths.has(file.relativePath)) {
    return {
      ...base,
      status: "dirty",
      moves,
      conflicts: [unsavedConflict, ...(dirtyKeepsConflicts ? conflicts : [])],
    };
  }
  if (conflicts.length > 0)
    return { ...base, status: "conflict", moves, conflicts };
  const copies: FrontmatterEdit[] = moves
    .filter((move) => move.action === "copy")
    .map((move) => ({
      path: move.toPath,
      value: getValueAtPath(data, move.fromPath),
    }));
  const copyBlock = applyFrontmatterEdits(parts.block, copies);
  const nextBlock = applyFrontmatterEdits(
    copyBlock,
    moves.map((move) => ({ path: move.fromPath, value: undefined })),
  );
  return {
    ...base,
    status: "ready",
    moves,
    conflicts,
    copyContent: withBlock(file.content, copyBlock),
    nextContent: withBlock(file.content, nextBlock),
  };
}

export function scanPropertyPathMigration(
  files: readonly VaultFile[],
  config: PropertiesConfig,
  dirtyPaths: Iterable<string>,
): MigrationPlan {
  const upgraded = migrateTo3(config);
  const entries = flattenPropertyDefinitions(upgraded);
  const nested = entries.filter(
    (entry) => entry.definition.type !== "group" && entry.path.length > 1,
  );
  const groups = entries.filter((entry) => entry.definition.type === "group");
  const planned = nested.map((entry) => ({
    propertyId: entry.definition.id,
    fromPath: [entry.definition.id],
    toPath: entry.path,
  }));
  const groupConflicts = (data: unknown) =>
    groups
      .filter(
        (group) =>
          hasValueAtPath(data, group.path) &&
          !isPlainMapping(getValueAtPath(data, group.path)),
      )
      .map(
        (group) =>
          `${group.definition.id}: ${dotted(group.path)} must be a YAML object.`,
      );
  const texts: ConflictTexts = {
    blocked: (id, prefix) =>
      `${id}: ${prefix} already contains a scalar value instead of an object.`,
    differs: (id, from, to) =>
      `${id}: ${from} and ${to} contain different values.`,
  };
  const dirty = new Set(dirtyPaths);
  const items = notesOutsideDataFolder(files).flatMap(
    (file) =>
      planNote(file, planned, groupConflicts, texts, dirty, false) ?? [],
  );
  return {
    sourceVersion: config.version,
    upgradedConfig: upgraded,
    items: byPath(items),
  };
}

export function scanPropertyMoves(
  files: readonly VaultFile[],
  current: PropertiesConfig,
  next: PropertiesConfig,
  dirtyPaths: Iterable<string>,
): MigrationPlan {
  const currentIds = new Set(
    flattenPropertyDefinitions(current).map((entry) => entry.definition.id),
  );
  const planned = flattenPropertyDefinitions(next)
    .filter(
      (entry) =>
        entry.definition.type !== "group" &&
        currentIds.has(entry.definition.id),
    )
    .map((entry) => ({
      propertyId: entry.definition.id,
      fromPath: getPropertyPath(current, entry.definition.id),
      toPath: entry.path,
    }))
    .filter((move) => dotted(move.fromPath) !== dotted(move.toPath));
  const texts: ConflictTexts = {
    blocked: (id, prefix) => `${id}: ${prefix} is not an object.`,
    differs: (id, from, to) =>
      `${id}: ${from} and ${to} contain different values.`,
  };
  const dirty = new Set(dirtyPaths);
  const items = notesOutsideDataFolder(files).flatMap(
    (file) => planNote(file, planned, () => [], texts, dirty, true) ?? [],
  );
  return {
    sourceVersion: current.version,
    upgradedConfig: next,
    items: byPath(items),
  };
}

/** Why an item must not be written any more, or undefined when the file is as it was scanned. */
export function checkScanStale(
  item: { readonly path: string; readonly modifiedMs: number | null },
  current: { readonly modifiedMs: number | null } | undefined,
): string | undefined {
  if (!current) return `File no longer exists: ${item.path}`;
  if (
    typeof item.modifiedMs === "number" &&
    typeof current.modifiedMs === "number" &&
    item.modifiedMs !== current.modifiedMs
  ) {
    return `File changed since scan: ${item.path}`;
  }
  return undefined;
}
