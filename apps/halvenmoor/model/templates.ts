// Note templates, one per entity type, under `.orvanel/templates/`.
import { compareText } from "../../universe/collation";
import { noteBaseName } from "../../universe/notePath";
import { templatesFolderPrefix } from "../../universe/universeFiles";
import type { VaultFile } from "../../universe/vaultSnapshot";

export { templatesFolderPrefix };

export interface TemplateRecord {
  readonly type: string;
  readonly path: string;
  readonly content: string;
  readonly modifiedMs: number | null;
}

export function loadTemplates(files: readonly VaultFile[]): TemplateRecord[] {
  return files
    .filter(
      (file) =>
        file.relativePath.startsWith(templatesFolderPrefix) &&
        file.relativePath.endsWith(".md"),
    )
    .map((file) => ({
      type: noteBaseName(file.relativePath),
      path: file.relativePath,
      content: file.content,
      modifiedMs: file.modifiedMs,
    }))
    .sort((left, right) => compareText(left.type, right.type));
}
