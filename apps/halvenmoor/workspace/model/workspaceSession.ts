// What the workspace remembers per universe, and how the workspace is rebuilt around a new snapshot.
import type { VaultIndex } from "../../model/vaultIndex";
import type { VaultFile } from "../../../universe/vaultSnapshot";
import {
  activateDockTab,
  defaultLayout,
  findGroupOfTab,
  panelTabId,
  readStoredLayout,
  renameDocumentTabs,
  syncLayoutWithTabs,
  type DockLayout,
} from "./dockLayout";
import {
  createTab,
  reloadTab,
  type DocumentTab,
  type SourceView,
  type TabMode,
  type WritingMode,
} from "./documentTabs";
import { readStoredAccessStats, type FileAccessStat } from "./frecency";
import { applyPathChanges, type PathChange } from "./pathChange";
import {
  pruneTabGroups,
  readStoredTabGroups,
  renameGroupPaths,
  type DocumentTabGroup,
} from "./tabGroups";

export interface SessionTab {
  readonly path: string;
  readonly title: string;
  readonly mode: TabMode;
  readonly writingMode: WritingMode;
  readonly sourceView: SourceView;
  readonly modifiedMs: number | null;
  readonly isTemplate: boolean;
}

export interface WorkspaceSession {
  readonly rootPath: string;
  readonly activePath?: string | null;
  readonly tabs: readonly SessionTab[];
  readonly layout?: DockLayout;
  readonly documentTabGroups?: readonly DocumentTabGroup[];
  readonly explorerExpandedPaths?: readonly string[];
  readonly editorState?: Readonly<Record<string, unknown>>;
  readonly fileAccessStats?: readonly FileAccessStat[];
  readonly variantSelections?: Readonly<Record<string, string>>;
}

export type Sessions = Readonly<Record<string, WorkspaceSession>>;

export function buildSessionSnapshot(
  rootPath: string,
  activePath: string | null,
  tabs: readonly DocumentTab[],
  layout: DockLayout,
  documentTabGroups: readonly DocumentTabGroup[],
  expandedPaths: ReadonlySet<string> | readonly string[],
): WorkspaceSession {
  return {
    rootPath,
    activePath,
    tabs: tabs.map(
      ({
        path,
        title,
        mode,
        writingMode,
        sourceView,
        modifiedMs,
        isTemplate,
      }) => ({
        path,
        title,
        mode,
        writingMode,
        sourceView,
        modifiedMs,
        isTemplate,
      }),
    ),
    layout,
    documentTabGroups,
    explorerExpandedPaths: [...expandedPaths],
  };
}

/** The root's entry with a new snapshot, keeping what the snapshot does not carry. */
export function storeSession(
  sessions: Sessions,
  snapshot: WorkspaceSession,
): Sessions {
  const previous = sessions[snapshot.rootPath];
  return {
    ...sessions,
    [snapshot.rootPath]: {
      ...snapshot,
      editorState: previous?.editorState,
      fileAccessStats: previous?.fileAccessStats,
      variantSelections: previous?.variantSelections,
    },
  };
}

const modes = new Set(["write", "source"]);
const writingModes = new Set(["processed", "semi"]);
const sourceViews = new Set(["raw", "json", "xml"]);

function readSessionTab(raw: unknown): SessionTab | null {
  if (typeof raw !== "object" || raw === null) return null;
  const record = raw as Record<string, unknown>;
  if (typeof record.path !== "string" || record.path === "") return null;
  return {
    path: record.path,
    title: typeof record.title === "string" ? record.title : record.path,
    mode: modes.has(record.mode as string) ? (record.mode as TabMode) : "write",
    writingMode: writingModes.has(record.writingMode as string)
      ? (record.writingMode as WritingMode)
      : "processed",
    sourceView: sourceViews.has(record.sourceView as string)
      ? (record.sourceView as SourceView)
      : "raw",
    modifiedMs:
      typeof record.modifiedMs === "number" ? record.modifiedMs : null,
    isTemplate: record.isTemplate === true,
  };
}

/** Stored sessions read defensively: a damaged entry loses only what is damaged. */
export function readStoredSessions(
  value: unknown,
): Record<string, WorkspaceSession> {
  if (typeof value !== "object" || value === null || Array.isArray(value))
    return {};
  const sessions: Record<string, WorkspaceSession> = {};
  for (const [root, raw] of Object.entries(value as Record<string, unknown>)) {
    if (typeof raw !== "object" || raw === null) continue;
    const record = raw as Record<string, unknown>;
    const tabs = Array.isArray(record.tabs)
      ? record.tabs
          .map(readSessionTab)
          .filter((tab): tab is SessionTab => tab !== null)
      : [];
    sessions[root] = {
      rootPath: root,
      activePath:
        typeof record.activePath === "string" ? record.activePath : null,
      tabs,
      layout: readStoredLayout(record.layout) ?? undefined,
      documentTabGroups: readStoredTabGroups(record.documentTabGroups),
      explorerExpandedPaths: Array.isArray(record.explorerExpandedPaths)
        ? record.explorerExpandedPaths.filter(
            (path): path is string => typeof path === "string",
          )
        : undefined,
      editorState:
        typeof record.editorState === "object" && record.editorState !== null
          ? (record.editorState as Record<string, unknown>)
          : undefined,
      fileAccessStats: readStoredAccessStats(record.fileAccessStats),
      variantSelections:
        typeof record.variantSelections === "object" &&
        record.variantSelections !== null
          ? (record.variantSelections as Record<string, string>)
          : undefined,
    };
  }
  return sessions;
}

export interface RestoreInput {
  readonly index: VaultIndex;
  readonly currentRoot: string | null;
  readonly tabs: readonly DocumentTab[];
  readonly activePath: string | null;
  readonly selectedPath: string | null;
  readonly layout: DockLayout | null;
  readonly groups: readonly DocumentTabGroup[];
  readonly sessions: Sessions;
  readonly persistTabs: boolean;
  readonly preferredPath?: string | null;
  readonly pathChange?: PathChange | readonly PathChange[];
}

export interface RestoredWorkspace {
  readonly tabs: DocumentTab[];
  readonly nextPath: string | null;
  readonly layout: DockLayout;
  readonly groups: DocumentTabGroup[];
}

export function restoreWorkspace(input: RestoreInput): RestoredWorkspace {
  const { index, pathChange } = input;
  const files = new Map<string, VaultFile>(
    index.files.map((file) => [file.relativePath, file]),
  );
  const sameRoot = input.currentRoot === index.rootPath;
  const session = input.sessions[index.rootPath];
  const mapped = (path: string | null) =>
    path === null ? null : applyPathChanges(path, pathChange);

  let tabs: DocumentTab[];
  if (sameRoot && input.tabs.length > 0) {
    tabs = input.tabs.flatMap((tab) => {
      const file = files.get(applyPathChanges(tab.path, pathChange));
      return file ? [reloadTab(tab, file)] : [];
    });
  } else if (input.persistTabs && session) {
    tabs = session.tabs.flatMap((stored) => {
      const file = files.get(stored.path);
      if (!file) return [];
      const requested =
        stored.mode === "source" ? "source" : stored.writingMode;
      return [
        createTab(file, requested, {
          writingMode: stored.writingMode,
          sourceView: stored.sourceView,
        }),
      ];
    });
  } else {
    tabs = [];
  }
  // One tab per path, whatever the stored list held.
  tabs = tabs.filter(
    (tab, position) =>
      tabs.findIndex((other) => other.path === tab.path) === position,
  );

  const candidates = [
    input.preferredPath ?? null,
    mapped(input.activePath),
    mapped(input.selectedPath),
    session?.activePath ?? null,
  ];
  const nextPath =
    candidates.find(
      (path): path is string => path !== null && files.has(path),
    ) ?? null;

  let layout: DockLayout;
  if (sameRoot && input.layout) {
    layout = pathChange
      ? renameDocumentTabs(input.layout, pathChange)
      : input.layout;
  } else if (session?.layout) {
    layout = session.layout;
    const inspector = panelTabId("inspector");
    if (!sameRoot && findGroupOfTab(layout, inspector))
      layout = activateDockTab(layout, inspector);
  } else {
    layout = defaultLayout(tabs, { activePath: nextPath });
  }

  let groups: readonly DocumentTabGroup[] = sameRoot
    ? input.groups
    : (session?.documentTabGroups ?? []);
  if (sameRoot && pathChange) groups = renameGroupPaths(groups, pathChange);
  const openPaths = tabs.map((tab) => tab.path);
  return {
    tabs,
    nextPath,
    layout: syncLayoutWithTabs(layout, tabs, nextPath),
    groups: pruneTabGroups(groups, openPaths),
  };
}
