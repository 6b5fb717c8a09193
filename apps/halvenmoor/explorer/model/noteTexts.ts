// Texts the explorer writes: new pages and templates, a renamed folder note, a stored image's name.
import { splitFrontmatter, joinFrontmatter } from "../../model/frontMatter";
import { toSlug } from "../../model/slug";
import type { VaultIndex } from "../../model/vaultIndex";
import { IMAGE_ASSETS_FOLDER } from "./explorerTree";

const templatePath = (type: string) => `.orvanel/templates/${type}.md`;

/** The universe's template of `type` filled in, as the back end fills it; a plain note without one. */
export function renderTemplate(
  index: VaultIndex,
  type: string,
  name: string,
): string {
  const id = toSlug(name);
  const template = index.files.find(
    (file) => file.relativePath === templatePath(type),
  );
  const text = template
    ? template.content
        .replaceAll("{{id}}", id)
        .replaceAll("{{type}}", type)
        .replaceAll("{{name}}", name)
        .replaceAll("{{status}}", "draft")
    : `---\nid: ${id}\ntype: ${type}\nname: ${JSON.stringify(name)}\nstatus: draft\ntags: []\naliases: []\n---\n\n# ${name}`;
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

const yamlScalar = (value: string) =>
  /^[\w][\w .-]*$/.test(value) && !/[:#]/.test(value)
    ? value
    : JSON.stringify(value);

/**
 * A note after a rename: a `name` and a first heading that read the old name follow; a folder
 * note's `folder` key always does.
 */
export function renameFolderNoteText(
  text: string,
  oldName: string,
  newName: string,
  folderNote = true,
): string {
  const { frontmatterRaw: frontmatter, bodyMarkdown: body } =
    splitFrontmatter(text);
  const keyLine = /^(name|folder):[ \t]*(.*)$/gm;
  const front = frontmatter.replace(
    keyLine,
    (line, key: string, value: string) => {
      const bare = value.trim().replace(/^["']|["']$/g, "");
      return bare === oldName || (folderNote && key === "folder")
        ? `${key}: ${yamlScalar(newName)}`
        : line;
    },
  );
  let renamedHeading = false;
  const nextBody = body.replace(/^#[ \t]+(.*)$/m, (line, heading: string) => {
    if (renamedHeading || heading.trim() !== oldName) return line;
    renamedHeading = true;
    return `# ${newName}`;
  });
  return frontmatter ? joinFrontmatter(front, nextBody) : nextBody;
}

/** A free path under the image folder for a stored image named after the picked file. */
export function uniqueImageAssetPath(
  existing: ReadonlySet<string>,
  fileName: string,
  folder = IMAGE_ASSETS_FOLDER,
): string {
  const trimmed = fileName.trim();
  const dot = trimmed.lastIndexOf(".");
  const rawBase = dot > 0 ? trimmed.slice(0, dot) : trimmed;
  const rawExt = dot > 0 ? trimmed.slice(dot) : "";
  const base =
    rawBase
      .replace(/[^A-Za-z0-9._-]+/g, "-")
      .replace(/^-+|-+$/g, "")
      .toLowerCase() || "image";
  const ext = rawExt
    ? `.${rawExt
        .slice(1)
        .replace(/[^A-Za-z0-9._-]+/g, "")
        .toLowerCase()}`
    : "";
  let path = `${folder}/${base}${ext}`;
  for (let n = 1; existing.has(path); n += 1)
    path = `${folder}/${base}-${n}${ext}`;
  return path;
}

/** Sets (or, with null, removes) top-level front-matter keys line by line, keeping every other line as written. */
export function editFrontmatterKeys(
  text: string,
  changes: Readonly<Record<string, string | null>>,
): string {
  const { frontmatterRaw, bodyMarkdown } = splitFrontmatter(text);
  const lines = frontmatterRaw ? frontmatterRaw.split("\n").slice(1, -1) : [];
  const pending = new Map(Object.entries(changes));
  const kept: string[] = [];
  for (let at = 0; at < lines.length; at += 1) {
    const key = /^([A-Za-z0-9_-]+):/.exec(lines[at])?.[1];
    if (key === undefined || !pending.has(key)) {
      kept.push(lines[at]);
      continue;
    }
    // A block value (indented lines below the key) goes with its key.
    while (at + 1 < lines.length && /^[ \t-]/.test(lines[at + 1])) at += 1;
    const value = pending.get(key);
    pending.delete(key);
    if (value !== null && value !== undefined)
      kept.push(`${key}: ${yamlScalar(value)}`);
  }
  for (const [key, value] of pending)
    if (value !== null) kept.push(`${key}: ${yamlScalar(value)}`);
  return joinFrontmatter(["---", ...kept, "---"].join("\n"), bodyMarkdown);
}
