// Pure planning before a rename or move: where paths go, whether a move makes sense, and what happens to
// folder notes and note names on the way.
import { joinFrontmatter, splitFrontmatter } from "../../universe/frontMatter";
import { updateFrontmatterValues, parseFrontmatter } from "./frontMatterEdits";
import { folderNotePath } from "./fileTree";
import type { VaultIndex } from "./vaultIndex";
import { createDefaultPropertiesConfig } from "./propertiesConfig";

export type ItemKind = "file" | "folder";

/** How a rename or move is applied to every stored path: the path and everything under it, or that path alone. */
export interface PathChange {
  readonly fromPath: string;
  readonly toPath: string;
  readonly mode: "tree" | "single";
}

export function isPathAtOrUnder(path: string, base: string): boolean {
  return path === base || path.startsWith(`${base}/`);
}

const parentOf = (path: string): string => (path.includes("/") ? path.slice(0, path.lastIndexOf("/")) : "");
const baseNameOf = (path: string): string => path.slice(path.lastIndexOf("/") + 1);
const joined = (folder: string, name: string): string => (folder === "" ? name : `${folder}/${name}`);

export function siblingPath(path: string, name: string): string {
  return joined(parentOf(path), name);
}

export function pathInFolder(path: string, folder: string): string {
  return joined(folder, baseNameOf(path));
}

export function renamePathChange(path: string, newName: string, kind: ItemKind): PathChange {
  return { fromPath: path, toPath: siblingPath(path, newName), mode: kind === "folder" ? "tree" : "single" };
}

export function movePathChange(path: string, folder: string): PathChange {
  return { fromPath: path, toPath: pathInFolder(path, folder), mode: "tree" };
}

export function validateMoveTarget(path: string, folder: string, kind: ItemKind): string | undefined {
  if (kind === "folder" && isPathAtOrUnder(folder, path)) return "Cannot move a folder into itself.";
  if (parentOf(path) === folder) return "already-there";
  return undefined;
}

export function normalizeNoteName(text: string): string {
  return text.trim().replace(/\.md$/i, "").trim();
}

/** The normalised name, or throws the sentence to show. */
export function validateNoteName(text: string): string {
  const name = normalizeNoteName(text);
  if (name === "") throw new Error("Document name cannot be empty.");
  if (/[\\/:*?"<>|\0]/.test(name) || name === "." || name === "..") {
    throw new Error("Document name contains characters that are not valid in file names.");
  }
  return name;
}

export function listPathsUnder(index: Pick<VaultIndex, "directories" | "files">, folder: string): string[] {
  const prefix = `${folder}/`;
  return [
    ...index.directories.filter((path) => path.startsWith(prefix)),
    ...index.files.map((file) => file.relativePath).filter((path) => path.startsWith(prefix)),
  ];
}

export function dirtyPathsUnder<T extends { readonly path: string; readonly dirty?: boolean }>(tabs: readonly T[], path: string): string[] {
  return tabs.filter((tab) => tab.dirty && isPathAtOrUnder(tab.path, path)).map((tab) => tab.path);
}

export function tabsOutsidePath<T extends { readonly path: string }>(tabs: readonly T[], path: string): T[] {
  return tabs.filter((tab) => !isPathAtOrUnder(tab.path, path));
}

export interface FolderNotePlan {
  readonly oldDescriptionPath: string;
  readonly newDescriptionPath: string;
  readonly change: PathChange;
}

export interface FolderNoteRenamePlan extends FolderNotePlan {
  readonly newFileName: string;
  readonly content: string;
}

type PlanIndex = Pick<VaultIndex, "files" | "directories" | "propertiesConfig">;

const fileAt = (index: PlanIndex, path: string) => index.files.find((file) => file.relativePath === path);

export function planFolderNoteMove(index: PlanIndex, folder: string, targetFolder: string): FolderNotePlan | undefined {
  const notePath = folderNotePath(folder);
  if (!fileAt(index, notePath)) return undefined;
  const newPath = pathInFolder(notePath, targetFolder);
  if (fileAt(index, newPath)) throw new Error(`Cannot move folder because its folder note would overwrite ${newPath}.`);
  return { oldDescriptionPath: notePath, newDescriptionPath: newPath, change: { fromPath: notePath, toPath: newPath, mode: "single" } };
}

const unquoted = (value: string): string => value.replace(/^(["'])(.*)\1$/, "$2");

/** Replaces the first line matching `pattern` whose captured value is `oldValue`. */
function replaceFirstLine(text: string, pattern: RegExp, oldValue: string, write: (match: RegExpExecArray) => string): string {
  const lines = text.split("\n");
  const at = lines.findIndex((line) => {
    const match = pattern.exec(line.replace(/\r$/, ""));
    return match !== null && unquoted(match[2].trim()) === oldValue;
  });
  if (at < 0) return text;
  const carriage = lines[at].endsWith("\r") ? "\r" : "";
  lines[at] = write(pattern.exec(lines[at].replace(/\r$/, ""))!) + carriage;
  return lines.join("\n");
}

export function planFolderNoteRename(index: PlanIndex, folder: string, newName: string): FolderNoteRenamePlan | undefined {
  const notePath = folderNotePath(folder);
  const note = fileAt(index, notePath);
  if (!note) return undefined;
  const oldName = folder.slice(folder.lastIndexOf("/") + 1);
  const newFileName = `${newName}.md`;
  const newPath = siblingPath(notePath, newFileName);
  if (newPath !== notePath && fileAt(index, newPath)) {
    throw new Error(`Cannot rename folder description because ${newPath} already exists.`);
  }
  let content = replaceFirstLine(note.content, /^(name:\s*)(.*)$/, oldName, (match) => `${match[1]}${newName}`);
  content = replaceFirstLine(content, /^(folder:\s*)((?:"[^"]*"|'[^']*'|[^#]*?))(\s+#.*)?$/, oldName, (match) => `${match[1]}${newName}${match[3] ?? ""}`);
  content = replaceFirstLine(content, /^(# )(.*)$/, oldName, (match) => `${match[1]}${newName}`);
  return {
    oldDescriptionPath: notePath,
    newDescriptionPath: newPath,
    change: { fromPath: notePath, toPath: newPath, mode: "single" },
    newFileName,
    content,
  };
}

export interface NoteRenamePlan {
  readonly oldName: string;
  readonly newName: string;
  readonly oldNotePath: string;
  readonly newNotePath: string;
  readonly newFileName: string;
  readonly folderPath?: string;
  readonly newFolderPath?: string;
  readonly diskContent: string;
  readonly liveContent: string;
  readonly changes: readonly PathChange[];
}

const nonBlank = (value: unknown): string | undefined => (typeof value === "string" && value.trim() !== "" ? value : undefined);

export function planNoteRename(index: PlanIndex, notePath: string, newName: string, diskText: string, openText = diskText): NoteRenamePlan {
  const name = validateNoteName(newName);
  const openData = parseFrontmatter(splitFrontmatter(openText).frontmatterRaw);
  const baseName = notePath.slice(notePath.lastIndexOf("/") + 1).replace(/\.md$/i, "");
  const oldName = nonBlank(openData.name) ?? baseName;
  const newFileName = `${name}.md`;
  const newNotePath = siblingPath(notePath, newFileName);
  const folderKey = nonBlank(openData.folder);
  const candidates = [...(folderKey === undefined ? [] : [siblingPath(notePath, folderKey)]), ...index.directories];
  const folderPath = candidates.find((candidate) => index.directories.includes(candidate) && folderNotePath(candidate) === notePath);
  const newFolderPath = folderPath === undefined ? undefined : siblingPath(folderPath, name);
  if (newNotePath !== notePath && fileAt(index, newNotePath)) throw new Error(`A note already exists at ${newNotePath}.`);
  if (folderPath !== undefined && newFolderPath !== folderPath && index.directories.includes(newFolderPath!)) {
    throw new Error(`A folder already exists at ${newFolderPath}.`);
  }
  const changes: PathChange[] = [];
  if (folderPath !== undefined && newFolderPath !== folderPath) changes.push({ fromPath: folderPath, toPath: newFolderPath!, mode: "tree" });
  if (newNotePath !== notePath) changes.push({ fromPath: notePath, toPath: newNotePath, mode: "single" });
  const rewrite = (text: string): string => {
    const { frontmatterRaw, bodyMarkdown } = splitFrontmatter(text);
    const body = bodyMarkdown.replace(/^#[ \t]+(.*)$/m, (line, heading: string) => (heading.trim() === oldName ? `# ${name}` : line));
    if (frontmatterRaw === "") return body === bodyMarkdown ? text : joinFrontmatter("", body);
    const config = index.propertiesConfig ?? createDefaultPropertiesConfig();
    const type = nonBlank(parseFrontmatter(frontmatterRaw).type);
    const values = { name, ...(folderPath === undefined ? {} : { folder: name }) };
    return joinFrontmatter(updateFrontmatterValues(frontmatterRaw, values, config, type), body);
  };
  return {
    oldName,
    newName: name,
    oldNotePath: notePath,
    newNotePath,
    newFileName,
    ...(folderPath === undefined ? {} : { folderPath, newFolderPath }),
    diskContent: rewrite(diskText),
    liveContent: rewrite(openText),
    changes,
  };
}
