// Which files of a snapshot are entity notes, and their front matter, read by the universe's one reader.
import { readNoteFrontmatter, type FrontmatterData } from "../../universe/frontMatter";
import type { VaultFile } from "../../universe/vaultSnapshot";
import { fileNameOf, folderOf, toForwardSlashes } from "./readerPaths";

/** An entity note of the snapshot with its front matter read; `content` is the body after the closing fence. */
export interface ReaderNote {
  readonly data: FrontmatterData;
  readonly content: string;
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

/** Every entity note whose front matter reads, in snapshot order; the others are skipped. */
export function readEntityNotes(files: readonly VaultFile[]): ReaderNote[] {
  const notes: ReaderNote[] = [];
  for (const file of files) {
    if (file.binary) continue;
    const path = toForwardSlashes(file.relativePath);
    if (!isEntityNotePath(path)) continue;
    const reading = readNoteFrontmatter(file.content);
    if (reading.ok) notes.push({ data: reading.data, content: reading.content, path, file });
  }
  return notes;
}
