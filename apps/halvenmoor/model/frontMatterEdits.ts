// Changing a note's front matter without destroying what the user wrote. Edits go through the YAML library's
// source-preserving document, and only the top-level entries an edit touches are written again: every other
// entry, with its comments, quoting and spacing, is copied from the source byte for byte.
import { Document, isMap, isScalar, parseDocument, stringify, type Pair } from "yaml";
import { isPlainMapping, type FrontmatterData } from "../../universe/frontMatter";
import { isV3, type PropertiesConfig } from "./propertiesConfig";
import { getPropertyPath } from "./propertiesQueries";
import { orderFrontmatterKeys } from "./propertyKeyOrder";
import { findPropertyEntry } from "./propertyTree";

export interface FrontmatterEdit {
  readonly path: readonly string[];
  /** `undefined` deletes the value and then every mapping on the path that it leaves empty. */
  readonly value: unknown;
}

/** An edit's outcome: the new text, or the unchanged text with the sentence saying why nothing was done. */
export type FrontmatterEditResult =
  | { readonly ok: true; readonly text: string }
  | { readonly ok: false; readonly text: string; readonly message: string };

export const unreadableFrontmatterMessage =
  "The note's properties could not be read, so they were left unchanged. Fix the front matter in the editor first.";

const fenceLine = /^---[ \t]*$/;

interface FrontmatterSource {
  readonly document: Document.Parsed;
  readonly yaml: string;
  readonly lineBreak: "\n" | "\r\n";
}

function readSource(frontmatter: string): FrontmatterSource | undefined {
  const lineBreak = frontmatter.includes("\r\n") ? "\r\n" : "\n";
  const lines = frontmatter.replace(/\r\n/g, "\n").split("\n");
  if (lines.length < 2 || !fenceLine.test(lines[0]) || !fenceLine.test(lines[lines.length - 1])) return undefined;
  const yaml = lines.slice(1, -1).join("\n");
  const document = parseDocument(yaml, { schema: "core", uniqueKeys: true });
  if (document.errors.length > 0) return undefined;
  return { document, yaml: yaml === "" ? "" : `${yaml}\n`, lineBreak };
}

/** The source-preserving document of a fenced front-matter block, or undefined when it does not parse. */
export function parseFrontmatterDocument(frontmatter: string): Document.Parsed | undefined {
  return readSource(frontmatter)?.document;
}

/** The block as a plain mapping; anything that does not parse to a mapping gives an empty one. */
export function parseFrontmatter(frontmatter: string): FrontmatterData {
  const trimmed = frontmatter.trim();
  if (!trimmed.startsWith("---")) return {};
  const yaml = trimmed.replace(/^---\s*/, "").replace(/\s*---$/, "");
  const document = parseDocument(yaml, { schema: "core", uniqueKeys: true });
  if (document.errors.length > 0) return {};
  try {
    const value: unknown = document.toJS({ maxAliasCount: 100 });
    return isPlainMapping(value) ? value : {};
  } catch {
    return {};
  }
}

export function stringifyFrontmatter(data: FrontmatterData): string {
  const yaml = Object.keys(data).length === 0 ? "" : stringify(data, { lineWidth: 0 });
  return `---\n${yaml}---`;
}

function keyOf(pair: Pair): string {
  return isScalar(pair.key) ? String(pair.key.value) : String(pair.key);
}

function deleteWithEmptiedParents(document: Document, path: readonly string[]): void {
  document.deleteIn(path);
  for (let depth = path.length - 1; depth >= 1; depth -= 1) {
    const parent = document.getIn(path.slice(0, depth), true);
    if (!isMap(parent) || parent.items.length > 0) break;
    document.deleteIn(path.slice(0, depth));
  }
}

// Where each top-level entry's text begins: its key's line, or the comment lines directly above it.
function entryStarts(yaml: string, pairs: readonly Pair[]): number[] {
  return pairs.map((pair) => {
    const keyStart = (pair.key as { range?: [number, number, number] }).range?.[0] ?? 0;
    let start = yaml.lastIndexOf("\n", keyStart - 1) + 1;
    while (start > 0) {
      const previous = yaml.lastIndexOf("\n", start - 2) + 1;
      if (!yaml.slice(previous, start - 1).startsWith("#")) break;
      start = previous;
    }
    return start;
  });
}

function renderPair(document: Document, pair: Pair): string {
  const single = document.clone();
  single.commentBefore = null;
  single.comment = null;
  const map = single.contents;
  if (!isMap(map)) return "";
  const copy = map.items.find((item) => keyOf(item) === keyOf(pair));
  if (!copy) return "";
  map.items = [copy];
  if (copy.key && typeof copy.key === "object") Object.assign(copy.key, { commentBefore: undefined, spaceBefore: undefined });
  return single.toString({ lineWidth: 0 });
}

function sortByOrder<T>(items: readonly T[], keyOfItem: (item: T) => string, order: readonly string[]): T[] {
  const position = new Map(order.map((key, index) => [key, index]));
  const rank = (item: T) => position.get(keyOfItem(item)) ?? order.length;
  return items.map((item, index) => ({ item, index })).sort((a, b) => rank(a.item) - rank(b.item) || a.index - b.index).map(({ item }) => item);
}

function fence(yaml: string, lineBreak: string): string {
  const body = yaml.endsWith("\n") ? yaml.slice(0, -1) : yaml;
  const text = body === "" ? "---\n---" : `---\n${body}\n---`;
  return lineBreak === "\n" ? text : text.replace(/\n/g, lineBreak);
}

/**
 * Renders the edited document, copying untouched top-level entries from the source. A block that is not a plain
 * block mapping (a flow mapping, directives, several documents) is rendered whole by the library.
 */
function render(source: FrontmatterSource, touched: ReadonlySet<string>, order: readonly string[] | undefined): string {
  const { document, yaml, lineBreak } = source;
  const original = parseDocument(yaml, { schema: "core", uniqueKeys: true });
  const contents = document.contents;
  const plainBlock =
    isMap(original.contents) && !original.contents.flow && !yaml.startsWith("%") && !/^(---|\.\.\.)/m.test(yaml);
  if (!plainBlock || (contents !== null && !isMap(contents))) {
    if (order && isMap(contents)) contents.items = sortByOrder(contents.items, keyOf, order);
    return fence(document.toString({ lineWidth: 0 }), lineBreak);
  }
  const originalPairs = isMap(original.contents) ? original.contents.items : [];
  const starts = entryStarts(yaml, originalPairs);
  const preamble = yaml.slice(0, starts[0] ?? yaml.length);
  const sourceText = new Map<string, string>();
  originalPairs.forEach((pair, index) => {
    const text = yaml.slice(starts[index], starts[index + 1] ?? yaml.length);
    sourceText.set(keyOf(pair), text.endsWith("\n") ? text : `${text}\n`);
  });
  const pairs = isMap(contents) ? contents.items : [];
  const entries = pairs.map((pair) => {
    const key = keyOf(pair);
    const kept = sourceText.get(key);
    if (kept !== undefined && !touched.has(key)) return { key, text: kept };
    // Comment lines written above a changed entry, and blank or comment lines after it, stay where they were.
    return { key, text: commentLinesAbove(kept) + renderPair(document, pair) + linesAfter(kept) };
  });
  const ordered = order ? sortByOrder(entries, (entry) => entry.key, order) : entries;
  return fence(preamble + ordered.map((entry) => entry.text).join(""), lineBreak);
}

// Blank lines and column-0 comment lines at the end of an entry's text (its value's lines are indented).
function linesAfter(text: string | undefined): string {
  if (text === undefined) return "";
  const lines = text.split("\n").slice(0, -1);
  let first = lines.length;
  while (first > 1 && (lines[first - 1].trim() === "" || lines[first - 1].startsWith("#"))) first -= 1;
  return lines.slice(first).map((line) => `${line}\n`).join("");
}

function commentLinesAbove(text: string | undefined): string {
  if (text === undefined) return "";
  const lines = text.split("\n");
  let count = 0;
  while (count < lines.length && lines[count].startsWith("#")) count += 1;
  return count === 0 ? "" : `${lines.slice(0, count).join("\n")}\n`;
}

/** As `applyFrontmatterEdits`, saying so when the block cannot be read and nothing was changed. */
export function editFrontmatter(
  frontmatter: string,
  edits: readonly FrontmatterEdit[],
  keyOrder?: readonly string[],
): FrontmatterEditResult {
  const source = readSource(frontmatter);
  if (!source) return { ok: false, text: frontmatter, message: unreadableFrontmatterMessage };
  const touched = new Set<string>();
  for (const edit of edits) {
    if (edit.path.length === 0) continue;
    touched.add(edit.path[0]);
    if (edit.value === undefined) deleteWithEmptiedParents(source.document, edit.path);
    else source.document.setIn(edit.path, edit.value);
  }
  return { ok: true, text: render(source, touched, keyOrder) };
}

export function applyFrontmatterEdits(
  frontmatter: string,
  edits: readonly FrontmatterEdit[],
  keyOrder?: readonly string[],
): string {
  return editFrontmatter(frontmatter, edits, keyOrder).text;
}

/** Moves the node at `from` (with its comments and style) to `to`; unchanged when nothing is there. */
export function moveFrontmatterValue(frontmatter: string, from: readonly string[], to: readonly string[]): string {
  const source = readSource(frontmatter);
  if (!source || from.length === 0 || to.length === 0 || !source.document.hasIn(from)) return frontmatter;
  const node = source.document.getIn(from, true);
  const copy = node && typeof node === "object" && "clone" in node ? (node as { clone: () => unknown }).clone() : node;
  source.document.setIn(to, copy);
  deleteWithEmptiedParents(source.document, from);
  return render(source, new Set([from[0], to[0]]), undefined);
}

/** The values, by property id, written at their storage paths and ordered as the configuration says. */
export function updateFrontmatterValuesResult(
  frontmatter: string,
  values: Readonly<Record<string, unknown>>,
  config: PropertiesConfig,
  type: string | undefined,
): FrontmatterEditResult {
  const edits = Object.entries(values).map(([id, value]) => ({ path: getPropertyPath(config, id), value }));
  const currentKeys = Object.keys(parseFrontmatter(frontmatter));
  const addedKeys = edits.filter((edit) => edit.value !== undefined).map((edit) => edit.path[0]);
  const order = orderFrontmatterKeys(config, type, [...new Set([...currentKeys, ...addedKeys])]);
  return editFrontmatter(frontmatter, edits, order);
}

export function updateFrontmatterValues(
  frontmatter: string,
  values: Readonly<Record<string, unknown>>,
  config: PropertiesConfig,
  type: string | undefined,
): string {
  return updateFrontmatterValuesResult(frontmatter, values, config, type).text;
}

export function deleteFrontmatterValue(
  frontmatter: string,
  id: string,
  config: PropertiesConfig,
  type: string | undefined,
): string {
  return updateFrontmatterValues(frontmatter, { [id]: undefined }, config, type);
}

export function renameFrontmatterKey(frontmatter: string, oldId: string, newId: string, config: PropertiesConfig): string {
  const target = getPropertyPath(config, newId);
  if (!isV3(config)) return moveFrontmatterValue(frontmatter, [oldId], target);
  const known = findPropertyEntry(config, oldId);
  return moveFrontmatterValue(frontmatter, known ? [...known.path] : [...target.slice(0, -1), oldId], target);
}

export const folderPropertyComment =
  "Don't delete; it's a Halvenmoor system property: indicates whether this note corresponds to a folder.";

/**
 * The block rebuilt from its values in the given key order, with the folder comment on the `folder` line.
 * Rebuilding drops comments and layout, so a block that does not parse is refused rather than emptied.
 */
export function formatFrontmatterResult(frontmatter: string, keyOrder: readonly string[]): FrontmatterEditResult {
  const trimmed = frontmatter.trim();
  if (trimmed.startsWith("---") && !readSource(trimmed)) {
    return { ok: false, text: frontmatter, message: unreadableFrontmatterMessage };
  }
  const data = parseFrontmatter(frontmatter);
  const ordered: Record<string, unknown> = {};
  for (const key of keyOrder) if (Object.hasOwn(data, key)) ordered[key] = data[key];
  for (const key of Object.keys(data)) if (!Object.hasOwn(ordered, key)) ordered[key] = data[key];
  let text = stringifyFrontmatter(ordered);
  const folder = ordered.folder;
  if (folder !== undefined && folder !== null && folder !== "") {
    const written = typeof folder === "string" && /^[A-Za-z0-9 _.-]+$/.test(folder) ? folder : JSON.stringify(folder);
    text = text.replace(/^folder:.*$/m, () => `folder: ${written} # ${folderPropertyComment}`);
  }
  return { ok: true, text };
}

export function formatFrontmatter(frontmatter: string, keyOrder: readonly string[]): string {
  return formatFrontmatterResult(frontmatter, keyOrder).text;
}

/** A note's fenced block exactly as written (closing line included) and everything after it, or undefined. */
export function noteFrontmatterBlock(text: string): { readonly block: string; readonly rest: string } | undefined {
  if (!/^---[ \t]*\r?\n/.test(text)) return undefined;
  const closing = text.indexOf("\n---", 3);
  if (closing < 0) return undefined;
  let lineEnd = text.indexOf("\n", closing + 1);
  if (lineEnd < 0) lineEnd = text.length;
  else if (text[lineEnd - 1] === "\r") lineEnd -= 1;
  return { block: text.slice(0, lineEnd), rest: text.slice(lineEnd) };
}
