// The dock: a binary tree of splits whose leaves are tab groups. Every operation is a pure function
// from layout to layout; the view only draws the tree and turns gestures into moves.
import { noteBaseName } from "../../../universe/notePath";
import { applyPathChanges, type PathChange } from "./pathChange";

export type PanelKind =
  | "explorer"
  | "inspector"
  | "links"
  | "backlinks"
  | "graph"
  | "ai-advisor"
  | "outline";
export type DockTabKind = "document" | PanelKind;

export interface DockTab {
  readonly id: string;
  readonly kind: DockTabKind;
  readonly path?: string;
  readonly title: string;
}

export interface DockGroup {
  readonly type: "group";
  readonly id: string;
  readonly tabs: readonly DockTab[];
  readonly activeTabId: string | null;
}

export type SplitDirection = "horizontal" | "vertical";

export interface DockSplit {
  readonly type: "split";
  readonly id: string;
  readonly direction: SplitDirection;
  readonly ratio: number;
  readonly first: DockNode;
  readonly second: DockNode;
}

export type DockNode = DockGroup | DockSplit;

export interface DockLayout {
  readonly version: 1;
  readonly root: DockNode;
  readonly activeGroupId: string;
}

export type DropPosition = "center" | "left" | "right" | "top" | "bottom";

export interface DockMove {
  readonly tabId: string;
  readonly sourceGroupId: string;
  readonly targetGroupId: string;
  readonly position: DropPosition;
  readonly targetTabId?: string;
}

export type LayoutPreset = "default" | "writing" | "graph" | "focus" | "custom";

export const DOCUMENTS_GROUP = "dock-documents";
export const EXPLORER_GROUP = "dock-explorer";
export const TOOLS_GROUP = "dock-tools";
const ROOT_SPLIT = "dock-root";
const MAIN_TOOLS_SPLIT = "dock-main-tools";
const ANCHOR_SPLIT = "dock-root-anchor";
const MIN_RATIO = 0.18;
const MAX_RATIO = 0.82;

export const panelTitles: Readonly<Record<PanelKind, string>> = {
  explorer: "Explorer",
  inspector: "Inspector",
  links: "Links",
  backlinks: "Backlinks",
  graph: "Flow Map",
  "ai-advisor": "AI Advisor",
  outline: "Outline",
};
const panelKinds = Object.keys(panelTitles) as PanelKind[];

/** What the dock needs of an open document tab. */
export interface DockDocument {
  readonly path: string;
  readonly title?: string;
}

export const documentTabId = (path: string): string => `document:${path}`;
export const panelTabId = (kind: PanelKind): string => `panel:${kind}`;

export function documentDockTab(
  path: string,
  title = noteBaseName(path),
): DockTab {
  return { id: documentTabId(path), kind: "document", path, title };
}

export function panelDockTab(kind: PanelKind): DockTab {
  return { id: panelTabId(kind), kind, title: panelTitles[kind] };
}

export const isDocumentTab = (tab: DockTab): boolean => tab.kind === "document";

function group(
  id: string,
  tabs: readonly DockTab[],
  activeTabId: string | null = tabs[0]?.id ?? null,
): DockGroup {
  return { type: "group", id, tabs, activeTabId };
}

function split(
  id: string,
  direction: SplitDirection,
  ratio: number,
  first: DockNode,
  second: DockNode,
): DockSplit {
  return { type: "split", id, direction, ratio, first, second };
}

function documentsGroup(
  documents: readonly DockDocument[],
  activePath?: string | null,
): DockGroup {
  const tabs = documents.map((document) =>
    documentDockTab(document.path, document.title),
  );
  const active = tabs.find((tab) => tab.path === activePath) ?? tabs[0];
  return group(DOCUMENTS_GROUP, tabs, active?.id ?? null);
}

export interface DefaultLayoutOptions {
  readonly activePath?: string | null;
  readonly showInspector?: boolean;
  readonly showAiAdvisor?: boolean;
  readonly showGraph?: boolean;
}

export function defaultLayout(
  documents: readonly DockDocument[],
  options: DefaultLayoutOptions = {},
): DockLayout {
  const tools: PanelKind[] = [];
  if (options.showInspector !== false) tools.push("inspector");
  if (options.showAiAdvisor) tools.push("ai-advisor");
  if (options.showGraph) tools.push("graph");
  const docs = documentsGroup(documents, options.activePath);
  const main =
    tools.length > 0
      ? split(
          MAIN_TOOLS_SPLIT,
          "horizontal",
          0.72,
          docs,
          group(TOOLS_GROUP, tools.map(panelDockTab)),
        )
      : docs;
  return {
    version: 1,
    root: split(
      ROOT_SPLIT,
      "horizontal",
      0.22,
      group(EXPLORER_GROUP, [panelDockTab("explorer")]),
      main,
    ),
    activeGroupId: DOCUMENTS_GROUP,
  };
}

export function presetLayout(
  preset: LayoutPreset,
  documents: readonly DockDocument[],
  activePath?: string | null,
): DockLayout {
  const explorer = () => group(EXPLORER_GROUP, [panelDockTab("explorer")]);
  switch (preset) {
    case "focus":
      return {
        version: 1,
        root: documentsGroup(documents, activePath),
        activeGroupId: DOCUMENTS_GROUP,
      };
    case "writing":
      return {
        version: 1,
        root: split(
          ROOT_SPLIT,
          "horizontal",
          0.24,
          explorer(),
          documentsGroup(documents, activePath),
        ),
        activeGroupId: DOCUMENTS_GROUP,
      };
    case "graph": {
      const docs = documentsGroup(documents, activePath);
      const graph = panelDockTab("graph");
      return {
        version: 1,
        root: split(
          ROOT_SPLIT,
          "horizontal",
          0.2,
          explorer(),
          group(DOCUMENTS_GROUP, [...docs.tabs, graph], graph.id),
        ),
        activeGroupId: DOCUMENTS_GROUP,
      };
    }
    default:
      return defaultLayout(documents, { activePath, showInspector: true });
  }
}

// ---- tree walking

export function listGroups(node: DockNode): DockGroup[] {
  return node.type === "group"
    ? [node]
    : [...listGroups(node.first), ...listGroups(node.second)];
}

function mapGroups(
  node: DockNode,
  fn: (group: DockGroup) => DockNode | null,
): DockNode | null {
  if (node.type === "group") return fn(node);
  const first = mapGroups(node.first, fn);
  const second = mapGroups(node.second, fn);
  if (!first) return second;
  if (!second) return first;
  return first === node.first && second === node.second
    ? node
    : { ...node, first, second };
}

export function findGroupOfTab(
  layout: DockLayout,
  tabId: string,
): DockGroup | undefined {
  return listGroups(layout.root).find((candidate) =>
    candidate.tabs.some((tab) => tab.id === tabId),
  );
}

export function hasDockPanel(layout: DockLayout, kind: PanelKind): boolean {
  return findGroupOfTab(layout, panelTabId(kind)) !== undefined;
}

export function documentPaths(layout: DockLayout): string[] {
  return listGroups(layout.root).flatMap((candidate) =>
    candidate.tabs.filter(isDocumentTab).map((tab) => tab.path as string),
  );
}

function withRoot(
  layout: DockLayout,
  root: DockNode | null,
  activeGroupId = layout.activeGroupId,
): DockLayout {
  return {
    version: 1,
    root: root ?? group(DOCUMENTS_GROUP, [], null),
    activeGroupId,
  };
}

// ---- normalisation

export function normalizeLayout(layout: DockLayout): DockLayout {
  let root = mapGroups(layout.root, (candidate) => {
    if (candidate.id === DOCUMENTS_GROUP) {
      const active = candidate.tabs.some(
        (tab) => tab.id === candidate.activeTabId,
      )
        ? candidate.activeTabId
        : (candidate.tabs[0]?.id ?? null);
      return active === candidate.activeTabId
        ? candidate
        : { ...candidate, activeTabId: active };
    }
    if (candidate.tabs.length === 0) return null;
    return candidate.tabs.some((tab) => tab.id === candidate.activeTabId)
      ? candidate
      : { ...candidate, activeTabId: candidate.tabs[0].id };
  });
  if (!root) root = group(DOCUMENTS_GROUP, [], null);
  if (!listGroups(root).some((candidate) => candidate.id === DOCUMENTS_GROUP)) {
    root = split(
      ANCHOR_SPLIT,
      "horizontal",
      0.72,
      group(DOCUMENTS_GROUP, [], null),
      root,
    );
  }
  const groups = listGroups(root);
  const activeGroupId = groups.some(
    (candidate) => candidate.id === layout.activeGroupId,
  )
    ? layout.activeGroupId
    : (groups[0]?.id ?? DOCUMENTS_GROUP);
  return { version: 1, root, activeGroupId };
}

// ---- tabs

export function activateDockTab(layout: DockLayout, tabId: string): DockLayout {
  const owner = findGroupOfTab(layout, tabId);
  if (!owner) return layout;
  const root = mapGroups(layout.root, (candidate) =>
    candidate.id === owner.id
      ? { ...candidate, activeTabId: tabId }
      : candidate,
  );
  return withRoot(layout, root, owner.id);
}

function appendToGroup(
  layout: DockLayout,
  groupId: string,
  tab: DockTab,
): DockLayout {
  const root = mapGroups(layout.root, (candidate) =>
    candidate.id === groupId
      ? { ...candidate, tabs: [...candidate.tabs, tab], activeTabId: tab.id }
      : candidate,
  );
  return withRoot(layout, root, groupId);
}

const holdsDocument = (candidate: DockGroup): boolean =>
  candidate.tabs.some(isDocumentTab);

export function openDocumentTab(
  layout: DockLayout,
  path: string,
  title?: string,
): DockLayout {
  const id = documentTabId(path);
  if (findGroupOfTab(layout, id)) return activateDockTab(layout, id);
  const groups = listGroups(layout.root);
  const active = groups.find(
    (candidate) => candidate.id === layout.activeGroupId,
  );
  const target =
    active && (active.tabs.length === 0 || holdsDocument(active))
      ? active
      : (groups.find(
          (candidate) =>
            holdsDocument(candidate) || candidate.id === DOCUMENTS_GROUP,
        ) ?? active);
  if (!target)
    return normalizeLayout(
      appendToGroup(
        normalizeLayout(layout),
        DOCUMENTS_GROUP,
        documentDockTab(path, title),
      ),
    );
  return appendToGroup(layout, target.id, documentDockTab(path, title));
}

export function openDockPanel(layout: DockLayout, kind: PanelKind): DockLayout {
  const id = panelTabId(kind);
  if (findGroupOfTab(layout, id)) return activateDockTab(layout, id);
  const groups = listGroups(layout.root);
  const target =
    groups.find((candidate) =>
      candidate.tabs.some((tab) => !isDocumentTab(tab)),
    ) ??
    groups.find((candidate) => candidate.id === layout.activeGroupId) ??
    groups[0];
  return appendToGroup(layout, target.id, panelDockTab(kind));
}

export function toggleDockPanel(
  layout: DockLayout,
  kind: PanelKind,
): DockLayout {
  return hasDockPanel(layout, kind)
    ? removeDockTab(layout, panelTabId(kind))
    : openDockPanel(layout, kind);
}

export function setPanelInGroup(
  layout: DockLayout,
  kind: PanelKind,
  groupId: string,
  show: boolean,
): DockLayout {
  const id = panelTabId(kind);
  const present = findGroupOfTab(layout, id) !== undefined;
  if (!show) return present ? removeDockTab(layout, id) : layout;
  if (present) return activateDockTab(layout, id);
  if (!listGroups(layout.root).some((candidate) => candidate.id === groupId))
    return openDockPanel(layout, kind);
  return appendToGroup(layout, groupId, panelDockTab(kind));
}

function takeTab(layout: DockLayout, tabId: string): DockLayout {
  const root = mapGroups(layout.root, (candidate) => {
    if (!candidate.tabs.some((tab) => tab.id === tabId)) return candidate;
    const tabs = candidate.tabs.filter((tab) => tab.id !== tabId);
    const activeTabId =
      candidate.activeTabId === tabId
        ? (tabs[0]?.id ?? null)
        : candidate.activeTabId;
    return { ...candidate, tabs, activeTabId };
  });
  return normalizeLayout(withRoot(layout, root));
}

export function removeDockTab(layout: DockLayout, tabId: string): DockLayout {
  const removed = findGroupOfTab(layout, tabId)?.tabs.find(
    (tab) => tab.id === tabId,
  );
  const result = takeTab(layout, tabId);
  if (!removed) return result;
  const activeGroupId = isDocumentTab(removed)
    ? DOCUMENTS_GROUP
    : (listGroups(result.root)[0]?.id ?? DOCUMENTS_GROUP);
  return { ...result, activeGroupId };
}

// ---- keeping the dock in line with the open tabs

export function syncLayoutWithTabs(
  layout: DockLayout,
  tabs: readonly DockDocument[],
  activePath: string | null,
): DockLayout {
  const titles = new Map(
    tabs.map((tab) => [tab.path, tab.title ?? noteBaseName(tab.path)]),
  );
  let root = mapGroups(layout.root, (candidate) => {
    const kept = candidate.tabs
      .filter((tab) => !isDocumentTab(tab) || titles.has(tab.path as string))
      .map((tab) =>
        isDocumentTab(tab)
          ? { ...tab, title: titles.get(tab.path as string) as string }
          : tab,
      );
    const activeTabId = kept.some((tab) => tab.id === candidate.activeTabId)
      ? candidate.activeTabId
      : (kept[0]?.id ?? null);
    return { ...candidate, tabs: kept, activeTabId };
  });
  let next = normalizeLayout(withRoot(layout, root));
  const shown = new Set(documentPaths(next));
  const missing = tabs.filter(
    (tab, index) =>
      !shown.has(tab.path) &&
      tabs.findIndex((other) => other.path === tab.path) === index,
  );
  if (missing.length > 0) {
    // With no document open yet, the documents group (always present) takes it, never the first panel group.
    const targetId =
      listGroups(next.root).find(holdsDocument)?.id ?? DOCUMENTS_GROUP;
    root = mapGroups(next.root, (candidate) =>
      candidate.id === targetId
        ? {
            ...candidate,
            tabs: [
              ...candidate.tabs,
              ...missing.map((tab) =>
                documentDockTab(tab.path, titles.get(tab.path)),
              ),
            ],
          }
        : candidate,
    );
    next = normalizeLayout(withRoot(next, root));
  }
  if (activePath !== null && titles.has(activePath))
    next = activateDockTab(next, documentTabId(activePath));
  return normalizeLayout(next);
}

export function renameDocumentTabs(
  layout: DockLayout,
  changes: PathChange | readonly PathChange[],
): DockLayout {
  let changed = false;
  const renamedIds = new Map<string, string>();
  const root = mapGroups(layout.root, (candidate) => {
    let touched = false;
    const tabs = candidate.tabs.map((tab) => {
      if (!isDocumentTab(tab)) return tab;
      const path = applyPathChanges(tab.path as string, changes);
      if (path === tab.path) return tab;
      touched = true;
      const renamed = documentDockTab(path);
      renamedIds.set(tab.id, renamed.id);
      return renamed;
    });
    if (!touched) return candidate;
    changed = true;
    const activeTabId = candidate.activeTabId
      ? (renamedIds.get(candidate.activeTabId) ?? candidate.activeTabId)
      : null;
    return { ...candidate, tabs, activeTabId };
  });
  return changed ? withRoot(layout, root) : layout;
}

export function isMoveAllowed(layout: DockLayout, move: DockMove): boolean {
  const source = listGroups(layout.root).find(
    (candidate) => candidate.id === move.sourceGroupId,
  );
  const tab =
    source?.tabs.find((candidate) => candidate.id === move.tabId) ??
    findGroupOfTab(layout, move.tabId)?.tabs.find(
      (candidate) => candidate.id === move.tabId,
    );
  if (!tab) return false;
  if (!isDocumentTab(tab)) return true;
  if (move.targetGroupId !== DOCUMENTS_GROUP || move.position !== "center")
    return false;
  if (move.targetTabId === undefined) return true;
  const target = findGroupOfTab(layout, move.targetTabId)?.tabs.find(
    (candidate) => candidate.id === move.targetTabId,
  );
  return target === undefined || isDocumentTab(target);
}

function insertBefore(
  tabs: readonly DockTab[],
  tab: DockTab,
  beforeId?: string,
): DockTab[] {
  const rest = tabs.filter((candidate) => candidate.id !== tab.id);
  const index =
    beforeId === undefined
      ? -1
      : rest.findIndex((candidate) => candidate.id === beforeId);
  return index < 0
    ? [...rest, tab]
    : [...rest.slice(0, index), tab, ...rest.slice(index)];
}

function tabSlug(tabId: string): string {
  const slug = tabId
    .replace(/[^A-Za-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .toLowerCase();
  return slug === "" ? "tab" : slug;
}

export function moveDockTab(layout: DockLayout, move: DockMove): DockLayout {
  if (!isMoveAllowed(layout, move)) return normalizeLayout(layout);
  const owner = findGroupOfTab(layout, move.tabId) as DockGroup;
  const tab = owner.tabs.find(
    (candidate) => candidate.id === move.tabId,
  ) as DockTab;

  if (move.position === "center" && owner.id === move.targetGroupId) {
    const root = mapGroups(layout.root, (candidate) =>
      candidate.id === owner.id
        ? {
            ...candidate,
            tabs: insertBefore(candidate.tabs, tab, move.targetTabId),
            activeTabId: tab.id,
          }
        : candidate,
    );
    return normalizeLayout(withRoot(layout, root, owner.id));
  }

  const taken = takeTab(layout, move.tabId);
  const groups = listGroups(taken.root);
  let target = groups.find((candidate) => candidate.id === move.targetGroupId);
  if (!target && owner.id === move.targetGroupId) target = groups[0];
  if (!target) {
    if (isDocumentTab(tab))
      return {
        version: 1,
        root: group(DOCUMENTS_GROUP, [tab]),
        activeGroupId: DOCUMENTS_GROUP,
      };
    const own = group(`${tabSlug(tab.id)}-group`, [tab]);
    return {
      version: 1,
      root: split(
        ANCHOR_SPLIT,
        "horizontal",
        0.72,
        group(DOCUMENTS_GROUP, [], null),
        own,
      ),
      activeGroupId: own.id,
    };
  }
  const targetId = target.id;

  if (move.position === "center") {
    const root = mapGroups(taken.root, (candidate) =>
      candidate.id === targetId
        ? {
            ...candidate,
            tabs: insertBefore(candidate.tabs, tab, move.targetTabId),
            activeTabId: tab.id,
          }
        : candidate,
    );
    return normalizeLayout(withRoot(taken, root, targetId));
  }

  const newGroup = group(`${targetId}-${tabSlug(tab.id)}-group`, [tab]);
  const direction: SplitDirection =
    move.position === "left" || move.position === "right"
      ? "horizontal"
      : "vertical";
  const newFirst = move.position === "left" || move.position === "top";
  const root = mapGroups(taken.root, (candidate) =>
    candidate.id === targetId
      ? split(
          `${targetId}-${tabSlug(tab.id)}-split`,
          direction,
          0.5,
          newFirst ? newGroup : candidate,
          newFirst ? candidate : newGroup,
        )
      : candidate,
  );
  return normalizeLayout(withRoot(taken, root, newGroup.id));
}

export function clampRatio(ratio: number): number {
  if (!Number.isFinite(ratio)) return 0.5;
  const rounded = Math.round(ratio * 10000) / 10000;
  return Math.min(MAX_RATIO, Math.max(MIN_RATIO, rounded));
}

export function resizeSplit(
  layout: DockLayout,
  splitId: string,
  ratio: number,
): DockLayout {
  const next = clampRatio(ratio);
  let changed = false;
  const visit = (node: DockNode): DockNode => {
    if (node.type === "group") return node;
    if (node.id === splitId) {
      if (node.ratio === next) return node;
      changed = true;
      return { ...node, ratio: next };
    }
    const first = visit(node.first);
    const second = visit(node.second);
    return first === node.first && second === node.second
      ? node
      : { ...node, first, second };
  };
  const root = visit(layout.root);
  return changed ? { ...layout, root } : layout;
}

export function orderTabsByLayout<T extends { readonly path: string }>(
  tabs: readonly T[],
  layout: DockLayout,
): T[] {
  const order = documentPaths(layout);
  const shown = order.flatMap((path) =>
    tabs.filter((tab) => tab.path === path),
  );
  const rest = tabs.filter((tab) => !order.includes(tab.path));
  return [...shown, ...rest];
}

// ---- reading a stored layout

function readTab(value: unknown): DockTab | null {
  if (typeof value !== "object" || value === null) return null;
  const record = value as Record<string, unknown>;
  if (record.kind === "document") {
    return typeof record.path === "string" && record.path !== ""
      ? documentDockTab(
          record.path,
          typeof record.title === "string" ? record.title : undefined,
        )
      : null;
  }
  // The retired outline panel is dropped on sight, as is any kind this version does not know.
  if (
    typeof record.kind !== "string" ||
    record.kind === "outline" ||
    !panelKinds.includes(record.kind as PanelKind)
  )
    return null;
  return panelDockTab(record.kind as PanelKind);
}

function readNode(
  value: unknown,
  seenTabs: Set<string>,
  seenIds: Set<string>,
  depth: number,
): DockNode | null {
  if (depth > 64 || typeof value !== "object" || value === null) return null;
  const record = value as Record<string, unknown>;
  if (
    typeof record.id !== "string" ||
    record.id === "" ||
    seenIds.has(record.id)
  )
    return null;
  seenIds.add(record.id);
  if (record.type === "group") {
    const tabs: DockTab[] = [];
    for (const raw of Array.isArray(record.tabs) ? record.tabs : []) {
      const tab = readTab(raw);
      if (!tab || seenTabs.has(tab.id)) continue;
      seenTabs.add(tab.id);
      tabs.push(tab);
    }
    return group(
      record.id,
      tabs,
      typeof record.activeTabId === "string" ? record.activeTabId : null,
    );
  }
  if (record.type === "split") {
    const first = readNode(record.first, seenTabs, seenIds, depth + 1);
    const second = readNode(record.second, seenTabs, seenIds, depth + 1);
    if (!first || !second) return first ?? second;
    const direction =
      record.direction === "vertical" ? "vertical" : "horizontal";
    return split(
      record.id,
      direction,
      clampRatio(typeof record.ratio === "number" ? record.ratio : 0.5),
      first,
      second,
    );
  }
  return null;
}

/** A stored layout read defensively: bad nodes and repeated tabs are dropped, ratios clamped, and
 *  the invariants restored; null when nothing usable is left. */
export function readStoredLayout(value: unknown): DockLayout | null {
  if (typeof value !== "object" || value === null) return null;
  const record = value as Record<string, unknown>;
  const root = readNode(record.root, new Set(), new Set(), 0);
  if (!root) return null;
  const activeGroupId =
    typeof record.activeGroupId === "string"
      ? record.activeGroupId
      : DOCUMENTS_GROUP;
  return normalizeLayout({ version: 1, root, activeGroupId });
}
