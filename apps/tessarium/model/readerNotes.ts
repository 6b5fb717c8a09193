// Which files of a snapshot are entity notes, and how the reader splits one into front matter and body.
import { readYamlMapping, type YamlMapping } from "./flatYaml";
import { fileNameOf, folderOf, toForwardSlashes } from "./readerPaths";
import type { VaultFile } from "../../halvenmoor/model/vaultSnapshot";

export interface ReaderFrontmatter {
  readonly data: YamlMapping;
  readonly body: string;
}

/** An entity note of the snapshot with its front matter read. */
export interface ReaderNote extends ReaderFrontmatter {
  readonly path: string;
  readonly file: VaultFile;
}

export function isEntityNotePath(path: string): boolean {
  const slashed = toForwardSlashes(path);
  if (!slashed.endsWith(".md")) return false;
  const segments = slashed.split("/");
  if (segments.some((segment) => segment.startsWith("."))) return false;
  const folder = folderOf(slashed);
  return folder === "" || fileNameOf(slashed) !== `${fileNameOf(folder)}.md`;
}

/** Front matter fenced by "---" lines, read as YAML; undefined for a text without that shape. */
export function splitReaderFrontmatter(text: string): ReaderFrontmatter | undefined {
  const content = text.includes("\r\n") ? text.replace(/\r\n/g, "\n") : text;
  if (!content.startsWith("---\n")) return undefined;
  const close = content.indexOf("\n---", 4);
  if (close < 0) return undefined;
  const data = readYamlMapping(content.slice(4, close));
  if (data === undefined) return undefined;
  return { data, body: content.slice(close + 4).trim() };
}

/** Every entity note whose front matter splits, in snapshot order. */
export function readEntityNotes(files: readonly VaultFile[]): ReaderNote[] {
  const notes: ReaderNote[] = [];
  for (const file of files) {
    if (file.binary) continue;
    const path = toForwardSlashes(file.relativePath);
    if (!isEntityNotePath(path)) continue;
    const split = splitReaderFrontmatter(file.content);
    if (split) notes.push({ ...split, path, file });
  }
  return notes;
}
