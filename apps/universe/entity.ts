// One note with readable front matter, seen as an entity of the universe; every application builds its own
// entity records on this one.
import { isPlainMapping, type FrontmatterData } from "./frontMatter";
import { noteBaseName } from "./notePath";
import type { VaultFile } from "./vaultSnapshot";
import { extractWikilinks } from "./wikilinks";

export const baseFrontmatterKeys = [
  "id",
  "name",
  "type",
  "status",
  "tags",
  "aliases",
  "parentId",
  "childrenIds",
  "folder",
] as const;

const notCustomKeys = new Set<string>([...baseFrontmatterKeys, "variants"]);
const variantIdPattern = /^[A-Za-z0-9][A-Za-z0-9._-]*$/;

export interface EntityVariant {
  readonly id: string;
  readonly label: string;
}

export interface VaultEntity {
  readonly id: string;
  readonly type: string;
  readonly name: string;
  readonly status: string;
  readonly tags: readonly string[];
  readonly aliases: readonly string[];
  readonly childrenIds: readonly string[];
  readonly parentId?: string;
  readonly folder?: string;
  readonly variants?: readonly EntityVariant[];
  readonly customProperties: Readonly<Record<string, unknown>>;
  readonly body: string;
  readonly path: string;
  readonly file: VaultFile;
  readonly wikilinks: readonly string[];
  readonly backlinks: readonly string[];
}

const nonEmptyText = (value: unknown): string | undefined =>
  typeof value === "string" && value !== "" ? value : undefined;

const textItems = (value: unknown): string[] =>
  Array.isArray(value)
    ? value.filter(
        (item): item is string => typeof item === "string" && item !== "",
      )
    : [];

function readVariants(value: unknown): EntityVariant[] | undefined {
  if (!isPlainMapping(value)) return undefined;
  const variants = Object.entries(value).flatMap(([id, entry]) => {
    if (
      !variantIdPattern.test(id) ||
      !isPlainMapping(entry) ||
      typeof entry.label !== "string"
    )
      return [];
    const label = entry.label.trim();
    return label === "" ? [] : [{ id, label }];
  });
  return variants.length === 0 ? undefined : variants;
}

/** Every front-matter key that is not a base key or `variants`, in the mapping's own order. */
function customPropertiesOf(data: FrontmatterData): Record<string, unknown> {
  const custom: Record<string, unknown> = {};
  for (const key of Object.keys(data)) {
    if (notCustomKeys.has(key)) continue;
    // A plain assignment of `__proto__` would replace the prototype instead of adding the key.
    if (key === "__proto__")
      Object.defineProperty(custom, key, {
        value: data[key],
        enumerable: true,
        writable: true,
        configurable: true,
      });
    else custom[key] = data[key];
  }
  return custom;
}

/** What an entity reads from its note: every field but its wikilinks and backlinks. */
export type EntityFields = Omit<VaultEntity, "wikilinks" | "backlinks">;

/** The fields of the entity of a note whose front matter parsed to `data` and whose body is `content`. */
export function entityFieldsFromNote(
  file: VaultFile,
  data: FrontmatterData,
  content: string,
): EntityFields {
  return fieldsOf(file, data, content) as EntityFields;
}

/** The same without the body, for an entity that reads its body from its note when asked. */
export function entityFieldsFromFrontmatter(
  file: VaultFile,
  data: FrontmatterData,
): Omit<EntityFields, "body"> {
  return fieldsOf(file, data, undefined);
}

function fieldsOf(
  file: VaultFile,
  data: FrontmatterData,
  content: string | undefined,
): Omit<EntityFields, "body"> {
  const path = file.relativePath;
  const parentId = nonEmptyText(data.parentId);
  const folder = nonEmptyText(data.folder);
  const variants = readVariants(data.variants);
  // Built key by key, in the order the record has always had, without a copy per optional field.
  const fields: Partial<{
    -readonly [K in keyof EntityFields]: EntityFields[K];
  }> = {
    id: nonEmptyText(data.id) ?? `missing-id:${path}`,
    type: nonEmptyText(data.type) ?? "unknown",
    name: nonEmptyText(data.name) ?? noteBaseName(path),
    status: nonEmptyText(data.status) ?? "unknown",
    tags: textItems(data.tags),
    aliases: textItems(data.aliases),
    childrenIds: textItems(data.childrenIds),
  };
  if (parentId !== undefined) fields.parentId = parentId;
  if (folder !== undefined) fields.folder = folder;
  if (variants !== undefined) fields.variants = variants;
  fields.customProperties = customPropertiesOf(data);
  if (content !== undefined) fields.body = content.trim();
  fields.path = path;
  fields.file = file;
  return fields as Omit<EntityFields, "body">;
}

/** The entity of a note whose front matter parsed to `data` and whose body is `content`. */
export function entityFromNote(
  file: VaultFile,
  data: FrontmatterData,
  content: string,
): VaultEntity {
  const fields = entityFieldsFromNote(file, data, content);
  return { ...fields, wikilinks: extractWikilinks(fields.body), backlinks: [] };
}
