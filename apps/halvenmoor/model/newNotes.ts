// The text of new notes: generated front matter, notes from a type's template, folder notes and the root note.
import { toSlug } from "../../universe/slug";
import { formatFrontmatter, updateFrontmatterValues } from "./frontMatterEdits";
import type { PropertiesConfig } from "./propertiesConfig";
import { orderFrontmatterKeys } from "./propertyKeyOrder";
import { collectStartingValues } from "./propertyVisibility";
import type { TemplateRecord } from "./templates";

export interface NewEntityFields {
  readonly id: string;
  readonly type: string;
  readonly name: string;
  readonly status?: string;
  readonly tags?: readonly string[];
  readonly aliases?: readonly string[];
  readonly parentId?: string;
  readonly childrenIds?: readonly string[];
  readonly folder?: string;
  readonly propertiesConfig?: PropertiesConfig;
}

export function buildEntityFrontmatter(fields: NewEntityFields): string {
  const data: Record<string, unknown> = {
    ...(fields.folder === undefined ? {} : { folder: fields.folder }),
    id: fields.id,
    type: fields.type,
    name: fields.name,
    status: fields.status ?? "draft",
    tags: [...(fields.tags ?? [])],
    aliases: [...(fields.aliases ?? [])],
    ...(fields.parentId === undefined ? {} : { parentId: fields.parentId }),
    ...(fields.childrenIds && fields.childrenIds.length > 0 ? { childrenIds: [...fields.childrenIds] } : {}),
  };
  const config = fields.propertiesConfig;
  const keys = Object.keys(data);
  const text = formatFrontmatter(
    `---\n${JSON.stringify(data)}\n---`,
    config ? orderFrontmatterKeys(config, fields.type, keys) : keys,
  );
  if (!config) return text;
  const starting = collectStartingValues(config, fields.type, data);
  return Object.keys(starting).length === 0 ? text : updateFrontmatterValues(text, starting, config, fields.type);
}

interface TemplateSource {
  readonly templates: readonly TemplateRecord[];
  readonly propertiesConfig?: PropertiesConfig;
}

/** A new note of a type: its template with the placeholders filled, else generated front matter. */
export function renderEntityTemplate(index: TemplateSource, type: string, name: string): string {
  const id = toSlug(name);
  const template = index.templates.find((record) => record.type === type);
  if (template) {
    return template.content
      .replaceAll("{{id}}", id)
      .replaceAll("{{type}}", type)
      .replaceAll("{{name}}", name)
      .replaceAll("{{status}}", "draft");
  }
  return `${buildEntityFrontmatter({ id, type, name, propertiesConfig: index.propertiesConfig })}\n`;
}

export function buildFolderNoteContent(folderName: string): string {
  const id = `${toSlug(folderName)}-folder`;
  return `${buildEntityFrontmatter({ id, type: "folder-description", name: folderName, folder: folderName })}\n`;
}

export function buildUniverseNoteContent(name: string): string {
  return `${buildEntityFrontmatter({ id: toSlug(name), type: "universe", name })}\n\n# ${name}\n`;
}
