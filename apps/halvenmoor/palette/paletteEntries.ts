// The four kinds of palette entry, built from the vault index, the command registry and the active editor's text.
import type { CommandDefinition, Keybinding } from "../model/editorCommands";
import { getCommandShortcut } from "../model/editorCommands";
import { shortcutLabel } from "../../suite/web/ui/shortcuts";
import type { PropertiesConfig, TagNode } from "../model/propertiesConfig";
import type { VaultEntity } from "../../universe/entity";

export interface FilePaletteEntry {
  readonly type: "file";
  readonly id: string;
  readonly title: string;
  readonly subtitle: string;
  readonly path: string;
  readonly tags: readonly string[];
  readonly lastModified?: number;
  readonly entityType: string;
  readonly status: string;
  readonly customProperties: Readonly<Record<string, unknown>>;
}

export interface CommandPaletteEntry {
  readonly type: "command";
  readonly id: string;
  readonly commandId: string;
  readonly title: string;
  readonly subtitle: string;
  readonly group: string;
  readonly shortcut: string;
}

export interface HeaderPaletteEntry {
  readonly type: "header";
  readonly id: string;
  readonly title: string;
  readonly level: number;
  readonly line: number;
}

export interface TagPaletteEntry {
  readonly type: "tag";
  readonly id: string;
  readonly tag: string;
  readonly title: string;
  readonly subtitle: string;
  readonly fileCount: number;
  readonly fullPath: string;
  readonly depth: number;
  readonly color?: string;
}

export type PaletteEntry =
  FilePaletteEntry | CommandPaletteEntry | HeaderPaletteEntry | TagPaletteEntry;

export function buildFileEntries(
  entities: readonly VaultEntity[],
): FilePaletteEntry[] {
  return entities.map((entity) => ({
    type: "file",
    id: entity.path,
    title: entity.name,
    subtitle: entity.path,
    path: entity.path,
    tags: entity.tags,
    ...(entity.file.modifiedMs !== null
      ? { lastModified: entity.file.modifiedMs }
      : {}),
    entityType: entity.type,
    status: entity.status,
    customProperties: entity.customProperties,
  }));
}

/** One entry per registry command, its current shortcut written as this platform writes it. */
export function buildCommandEntries(
  commands: readonly CommandDefinition[],
  keybindings: readonly Keybinding[],
  mac?: boolean,
): CommandPaletteEntry[] {
  return commands.map((command) => ({
    type: "command",
    id: command.id,
    commandId: command.id,
    title: command.label,
    subtitle: command.group,
    group: command.group,
    shortcut: shortcutLabel(getCommandShortcut(command.id, keybindings), mac),
  }));
}

const headingLine = /^(#{1,6})[ \t]+(\S.*)$/;

/** Headings of the text the active editor shows; lines are 1-based so they agree with the editor. */
export function buildHeaderEntries(text: string): HeaderPaletteEntry[] {
  const entries: HeaderPaletteEntry[] = [];
  text.split(/\r?\n/).forEach((line, index) => {
    const match = headingLine.exec(line);
    if (!match) return;
    const title = match[2]!.trim();
    if (title === "") return;
    entries.push({
      type: "header",
      id: `header-${index}`,
      title,
      level: match[1]!.length,
      line: index + 1,
    });
  });
  return entries;
}

/** Tag path to colour, for the tags of the taxonomy that have one. */
export function tagColors(
  config: PropertiesConfig | undefined,
): Map<string, string> {
  const colors = new Map<string, string>();
  const visit = (nodes: readonly TagNode[]) => {
    for (const node of nodes) {
      if (node.color) colors.set(node.fullPath, node.color);
      visit(node.children);
    }
  };
  if (config) visit(config.tags.rootNodes);
  return colors;
}

export function buildTagEntries(
  entities: readonly VaultEntity[],
  config?: PropertiesConfig,
): TagPaletteEntry[] {
  const counts = new Map<string, number>();
  for (const entity of entities)
    for (const tag of new Set(entity.tags))
      counts.set(tag, (counts.get(tag) ?? 0) + 1);
  const colors = tagColors(config);
  return [...counts].map(([tag, fileCount]) => {
    const color = colors.get(tag);
    return {
      type: "tag",
      id: `tag-${tag}`,
      tag,
      title: `#${tag.split("/").at(-1)}`,
      subtitle: fileCount === 1 ? "1 file" : `${fileCount} files`,
      fileCount,
      fullPath: tag,
      depth: tag.split("/").length - 1,
      ...(color ? { color } : {}),
    };
  });
}
