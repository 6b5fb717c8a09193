// Texts the explorer writes: new pages and templates, and a note's front matter when it becomes or stops
// being a folder note. Front-matter changes go through the source-preserving edits.
import {
  editFrontmatter,
  noteFrontmatterBlock,
  stringifyFrontmatter,
  type FrontmatterEdit,
} from "../../model/frontMatterEdits";
import { renderEntityTemplate } from "../../model/newNotes";
import type { VaultIndex } from "../../model/vaultIndex";

/** A new page: the universe's `concept` note for `name`, ended by a line break. */
export function newPageText(
  index: Pick<VaultIndex, "templates" | "propertiesConfig">,
  name: string,
): string {
  const text = renderEntityTemplate(index, "concept", name);
  return text.endsWith("\n") ? text : `${text}\n`;
}

export function newTemplateText(type: string): string {
  return [
    "---",
    "id: {{id}}",
    `type: ${type}`,
    "name: {{name}}",
    "status: {{status}}",
    "tags: []",
    "aliases: []",
    "---",
    "",
    "# {{name}}",
  ]
    .map((line) => `${line}\n`)
    .join("");
}

/**
 * The note with its top-level front-matter keys set (or, for `undefined`, removed), every other entry and the
 * body kept as written. A note without front matter gets a new block of the values set; a block that does not
 * parse is refused with the sentence saying so, so nothing the user wrote is lost.
 */
export function withFrontmatterValues(
  text: string,
  values: Readonly<Record<string, string | undefined>>,
): string {
  const note = noteFrontmatterBlock(text);
  if (!note) {
    const added = Object.fromEntries(
      Object.entries(values).filter(([, value]) => value !== undefined),
    );
    return `${stringifyFrontmatter(added)}\n\n${text.replace(/^(\r?\n)+/, "")}`;
  }
  const edits: FrontmatterEdit[] = Object.entries(values).map(
    ([key, value]) => ({ path: [key], value }),
  );
  const result = editFrontmatter(note.block, edits);
  if (!result.ok) throw new Error(result.message);
  return result.text + note.rest;
}
