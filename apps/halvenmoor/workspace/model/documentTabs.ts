// Open documents: one record per note, its text against the text last read or written.
import { noteBaseName } from "../../../universe/notePath";
import { replaceBodyKeepingFrontmatter } from "../../../universe/frontMatter";
import { templatesFolderPrefix } from "../../model/templates";
import type { VaultFile } from "../../../universe/vaultSnapshot";
import { browserRootPrefix } from "../../storage/browserFolder";

export type TabMode = "write" | "source";
export type WritingMode = "processed" | "semi";
export type SourceView = "raw" | "json" | "xml";
export type RequestedMode = "source" | "processed" | "semi";

export interface DocumentTab {
  readonly path: string;
  readonly title: string;
  readonly absolutePath?: string;
  readonly rawMarkdown: string;
  readonly savedMarkdown: string;
  readonly modifiedMs: number | null;
  readonly dirty: boolean;
  readonly mode: TabMode;
  readonly writingMode: WritingMode;
  readonly sourceView: SourceView;
  readonly isTemplate: boolean;
}

const extensionView = (path: string): SourceView | null => {
  const lower = path.toLowerCase();
  return lower.endsWith(".json")
    ? "json"
    : lower.endsWith(".xml")
      ? "xml"
      : null;
};

/** The path a desktop save writes to; a browser-opened universe's files are written through its folder, so none. */
const writablePath = (file: VaultFile): string | undefined =>
  file.absolutePath && !file.absolutePath.startsWith(browserRootPrefix)
    ? file.absolutePath
    : undefined;

export const tabTitle = (path: string): string =>
  noteBaseName(path).replace(/\.md$/i, "");

export interface TabModes {
  readonly writingMode?: WritingMode;
  readonly sourceView?: SourceView;
}

export function createTab(
  file: VaultFile,
  requested: RequestedMode,
  modes: TabModes = {},
): DocumentTab {
  const fixedView = extensionView(file.relativePath);
  const mode: TabMode =
    fixedView !== null || requested === "source" ? "source" : "write";
  return {
    path: file.relativePath,
    title: tabTitle(file.relativePath),
    absolutePath: writablePath(file),
    rawMarkdown: file.content,
    savedMarkdown: file.content,
    modifiedMs: file.modifiedMs,
    dirty: false,
    mode,
    writingMode:
      requested === "processed" || requested === "semi"
        ? requested
        : (modes.writingMode ?? "processed"),
    sourceView: modes.sourceView ?? fixedView ?? "raw",
    isTemplate: file.relativePath.startsWith(templatesFolderPrefix),
  };
}

/** In write mode the editor holds only the body, so the front matter and line endings are kept. */
export function updateTabText(tab: DocumentTab, text: string): DocumentTab {
  const rawMarkdown =
    tab.mode === "write"
      ? replaceBodyKeepingFrontmatter(tab.rawMarkdown, text)
      : text;
  if (rawMarkdown === tab.rawMarkdown) return tab;
  return { ...tab, rawMarkdown, dirty: rawMarkdown !== tab.savedMarkdown };
}

export function setTabText(tab: DocumentTab, rawMarkdown: string): DocumentTab {
  return { ...tab, rawMarkdown, dirty: rawMarkdown !== tab.savedMarkdown };
}

/** After a write of `written`: the tab is clean only when it still holds that text; the new time is
 *  always recorded, so the next save is not refused as a change on disk. */
export function markTabSaved(
  tab: DocumentTab,
  written: string,
  modifiedMs: number | null,
): DocumentTab {
  const time = modifiedMs ?? tab.modifiedMs;
  if (tab.rawMarkdown !== written)
    return { ...tab, savedMarkdown: written, modifiedMs: time, dirty: true };
  return { ...tab, savedMarkdown: written, modifiedMs: time, dirty: false };
}

/**
 * The note's text on disk as far as the workspace knows: a metadata save writes a tab without re-reading
 * the universe, so the tab's last written text wins over the index's copy unless the index read it later.
 */
export function lastKnownDiskText(
  file: VaultFile,
  tab: DocumentTab | undefined,
): string {
  if (!tab || tab.path !== file.relativePath || tab.modifiedMs === null)
    return file.content;
  if (file.modifiedMs !== null && file.modifiedMs > tab.modifiedMs)
    return file.content;
  return tab.savedMarkdown;
}

/** A re-read of a clean tab takes the disk's text; a dirty tab keeps its text and its recorded
 *  time unless the disk now holds exactly what the tab last saved. */
export function reloadTab(tab: DocumentTab, file: VaultFile): DocumentTab {
  const moved = {
    ...tab,
    path: file.relativePath,
    title: tabTitle(file.relativePath),
    absolutePath: writablePath(file),
  };
  if (!tab.dirty)
    return {
      ...moved,
      rawMarkdown: file.content,
      savedMarkdown: file.content,
      modifiedMs: file.modifiedMs,
      dirty: false,
    };
  if (file.content === tab.savedMarkdown)
    return { ...moved, modifiedMs: file.modifiedMs };
  return moved;
}

export function setTabMode(
  tab: DocumentTab,
  value: TabMode | WritingMode,
): DocumentTab {
  const fixedView = extensionView(tab.path);
  if (fixedView !== null)
    return { ...tab, mode: "source", sourceView: tab.sourceView ?? fixedView };
  if (value === "processed" || value === "semi")
    return { ...tab, mode: "write", writingMode: value };
  return { ...tab, mode: value };
}

export const hasDirtyTabs = (tabs: readonly DocumentTab[]): boolean =>
  tabs.some((tab) => tab.dirty);

/** After closing `path`: the tab before it becomes active, else the new first tab. */
export function nextActiveAfterClose(
  tabs: readonly DocumentTab[],
  path: string,
  activePath: string | null,
): string | null {
  const index = tabs.findIndex((tab) => tab.path === path);
  const remaining = tabs.filter((tab) => tab.path !== path);
  if (activePath !== path) return activePath;
  if (remaining.length === 0) return null;
  return remaining[Math.max(0, index - 1)]?.path ?? remaining[0].path;
}

export type BulkClose =
  | { readonly kind: "all" }
  | { readonly kind: "others"; readonly path: string }
  | { readonly kind: "right"; readonly path: string }
  | { readonly kind: "saved" }
  | { readonly kind: "group"; readonly paths: readonly string[] };

export interface BulkClosePlan {
  /** Paths that go through the unsaved-changes dialog, in order; when not empty nothing else closes. */
  readonly dirty: readonly string[];
  /** Paths closed at once when nothing is dirty. */
  readonly close: readonly string[];
}

export function planBulkClose(
  tabs: readonly DocumentTab[],
  request: BulkClose,
  confirmDirty: boolean,
): BulkClosePlan {
  let checked: readonly DocumentTab[];
  let close: readonly DocumentTab[];
  switch (request.kind) {
    case "all":
      checked = close = tabs;
      break;
    case "others":
      checked = close = tabs.filter((tab) => tab.path !== request.path);
      break;
    case "right": {
      const index = tabs.findIndex((tab) => tab.path === request.path);
      checked = close = index < 0 ? [] : tabs.slice(index + 1);
      break;
    }
    case "saved":
      checked = [];
      close = tabs.filter((tab) => !tab.dirty);
      break;
    case "group":
      checked = close = tabs.filter((tab) => request.paths.includes(tab.path));
      break;
  }
  const dirty = confirmDirty
    ? checked.filter((tab) => tab.dirty).map((tab) => tab.path)
    : [];
  return { dirty, close: dirty.length > 0 ? [] : close.map((tab) => tab.path) };
}
