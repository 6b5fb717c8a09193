// The workspace layout remembered per universe. Sessions are stored as they were written and cleaned
// only when their universe opens: a field of the wrong shape is dropped, the rest is kept.
import type { CanvasScope } from "../model/project";
import { isRecord, recordList, type JsonRecord } from "../model/recordAccess";
import {
  readStorySelection,
  type StorySelection,
} from "../model/storySelection";
import { clampNumber, type StoryView } from "./storySettings";

export const storyPanelIds = [
  "assets",
  "logic",
  "player",
  "outline",
  "export",
  "connect",
] as const;
export type StoryPanelId = (typeof storyPanelIds)[number];
export type PanelFlags = Readonly<Partial<Record<StoryPanelId, boolean>>>;

export const MAX_MARKDOWN_TABS = 5;
export const DEFAULT_CANON_WIDTH = 360;
export const DEFAULT_STORIES_WIDTH = 282;

export type MarkdownTabFormat = "markdown" | "ink" | "gameData" | "frontmatter";

export interface StoredMarkdownTab {
  readonly id: string;
  readonly canonRefId: string;
  readonly title: string;
  readonly content: string;
  readonly format: MarkdownTabFormat;
  readonly saving: false;
  readonly sourcePath?: string;
  readonly workingCopyPath?: string;
  readonly dirty?: boolean;
  readonly lastSavedAt?: number;
  readonly modifiedMs?: number | null;
}

export interface StoredInspectorTab {
  readonly id: string;
  readonly title: string;
  readonly selection: StorySelection;
  readonly mode: "normal" | "debug";
}

export interface StoredInspectorTabGroup {
  readonly id: string;
  readonly name: string;
  readonly eventIds: readonly string[];
  readonly expandedEventId?: string;
  readonly createdAt: number;
  readonly updatedAt: number;
  readonly inspectorTabs: readonly StoredInspectorTab[];
  readonly inspectorExpandedTabId?: string;
}

export interface StoryWorkspaceSession {
  readonly view?: StoryView;
  readonly selection?: StorySelection;
  readonly canonOpen?: boolean;
  readonly filesOpen?: boolean;
  readonly canonWidth?: number;
  readonly storiesWidth?: number;
  readonly exportOpen?: boolean;
  readonly dataOpen?: boolean;
  readonly eventInspectorOpen?: boolean;
  readonly eventInspectorOpenEventIds?: readonly string[];
  readonly eventInspectorExpandedEventId?: string;
  readonly eventInspectorTabGroups?: readonly StoredInspectorTabGroup[];
  readonly inspectorTabs?: readonly StoredInspectorTab[];
  readonly inspectorExpandedTabId?: string;
  readonly inspectorMaximized?: boolean;
  readonly activeScope?: CanvasScope;
  readonly canvasMode?: "branching" | "focus";
  readonly canvasLayerMode?: "visual" | "logic";
  readonly focusNodeId?: string;
  readonly markdownTabs?: readonly StoredMarkdownTab[];
  readonly activeMarkdownTabId?: string;
  readonly storyOutlineTab?: "sequence" | "branches" | "paths";
  readonly panelVisibility?: PanelFlags;
  readonly panelCollapsed?: PanelFlags;
}

export const clampCanonWidth = (value: unknown): number =>
  clampNumber(value, 300, 640, DEFAULT_CANON_WIDTH, true);
export const clampStoriesWidth = (value: unknown): number =>
  clampNumber(value, 220, 420, DEFAULT_STORIES_WIDTH, true);

const isFiniteNumber = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value);

/** Only present, well-typed fields survive; `undefined` never appears as a value. */
function field<K extends string, V>(
  key: K,
  value: V | undefined,
): { [P in K]?: V } {
  return (value === undefined ? {} : { [key]: value }) as { [P in K]?: V };
}

const text = (value: unknown) =>
  typeof value === "string" ? value : undefined;
const flag = (value: unknown) =>
  typeof value === "boolean" ? value : undefined;
const member = <T extends string>(value: unknown, allowed: readonly T[]) =>
  (allowed as readonly unknown[]).includes(value) ? (value as T) : undefined;

function readScope(value: unknown): CanvasScope | undefined {
  if (!isRecord(value) || typeof value.id !== "string") return undefined;
  if (value.kind === "sequence" || value.kind === "event")
    return { kind: value.kind, id: value.id };
  if (value.kind === "dialogue" && typeof value.eventId === "string")
    return { kind: "dialogue", id: value.id, eventId: value.eventId };
  return undefined;
}

/** Non-empty ids, first occurrence kept. */
function readEventIds(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return [
    ...new Set(
      value.filter((id): id is string => typeof id === "string" && id !== ""),
    ),
  ];
}

function readInspectorTabs(value: unknown): StoredInspectorTab[] {
  const seen = new Set<string>();
  const tabs: StoredInspectorTab[] = [];
  for (const entry of recordList(value)) {
    const selection = readStorySelection(entry.selection);
    if (
      typeof entry.id !== "string" ||
      typeof entry.title !== "string" ||
      !selection ||
      seen.has(entry.id)
    )
      continue;
    seen.add(entry.id);
    tabs.push({
      id: entry.id,
      title: entry.title,
      selection,
      mode: entry.mode === "debug" ? "debug" : "normal",
    });
  }
  return tabs;
}

const expandedTabId = (value: unknown, tabs: readonly StoredInspectorTab[]) =>
  typeof value === "string" && tabs.some((tab) => tab.id === value)
    ? value
    : undefined;

function readTabGroups(value: unknown, now: number): StoredInspectorTabGroup[] {
  return recordList(value).flatMap((entry): StoredInspectorTabGroup[] => {
    if (typeof entry.id !== "string" || typeof entry.name !== "string")
      return [];
    const eventIds = readEventIds(entry.eventIds);
    const inspectorTabs = readInspectorTabs(entry.inspectorTabs);
    if (eventIds.length === 0 && inspectorTabs.length === 0) return [];
    const createdAt = isFiniteNumber(entry.createdAt) ? entry.createdAt : now;
    return [
      {
        id: entry.id,
        name: entry.name,
        eventIds,
        ...field(
          "expandedEventId",
          eventIds.includes(entry.expandedEventId as string)
            ? (entry.expandedEventId as string)
            : undefined,
        ),
        createdAt,
        updatedAt: isFiniteNumber(entry.updatedAt)
          ? entry.updatedAt
          : createdAt,
        inspectorTabs,
        ...field(
          "inspectorExpandedTabId",
          expandedTabId(entry.inspectorExpandedTabId, inspectorTabs),
        ),
      },
    ];
  });
}

const markdownFormats: readonly MarkdownTabFormat[] = [
  "markdown",
  "ink",
  "gameData",
  "frontmatter",
];

function readMarkdownTabs(value: unknown): StoredMarkdownTab[] {
  const tabs = recordList(value).flatMap((entry): StoredMarkdownTab[] => {
    const format = member(entry.format, markdownFormats);
    const { id, canonRefId, title, content } = entry;
    if (
      typeof id !== "string" ||
      typeof canonRefId !== "string" ||
      typeof title !== "string" ||
      typeof content !== "string" ||
      !format
    )
      return [];
    return [
      {
        id,
        canonRefId,
        title,
        content,
        format,
        saving: false,
        ...field("sourcePath", text(entry.sourcePath)),
        ...field("workingCopyPath", text(entry.workingCopyPath)),
        ...field("dirty", flag(entry.dirty)),
        ...field(
          "lastSavedAt",
          isFiniteNumber(entry.lastSavedAt) ? entry.lastSavedAt : undefined,
        ),
        ...field(
          "modifiedMs",
          isFiniteNumber(entry.modifiedMs) || entry.modifiedMs === null
            ? entry.modifiedMs
            : undefined,
        ),
      },
    ];
  });
  return tabs.slice(-MAX_MARKDOWN_TABS);
}

function readPanelFlags(
  value: unknown,
  legacy = false,
): PanelFlags | undefined {
  if (!isRecord(value)) return undefined;
  const flags: Partial<Record<StoryPanelId, boolean>> = {};
  // The asset panel was once called the explorer; its own name wins when both are stored.
  if (legacy && typeof value.explorer === "boolean")
    flags.assets = value.explorer;
  for (const id of storyPanelIds)
    if (typeof value[id] === "boolean") flags[id] = value[id] as boolean;
  return flags;
}

/** The stored session of a universe, cleaned; `now` dates tab groups stored without a creation time. */
export function normalizeWorkspaceSession(
  value: unknown,
  now: number = Date.now(),
): StoryWorkspaceSession {
  if (!isRecord(value)) return {};
  const stored: JsonRecord = value;
  const inspectorTabs = Array.isArray(stored.inspectorTabs)
    ? readInspectorTabs(stored.inspectorTabs)
    : undefined;
  const inspectorExpandedTabId = expandedTabId(
    stored.inspectorExpandedTabId,
    inspectorTabs ?? [],
  );
  const openEventIds = Array.isArray(stored.eventInspectorOpenEventIds)
    ? readEventIds(stored.eventInspectorOpenEventIds)
    : undefined;
  const expandedEvent =
    inspectorExpandedTabId === undefined &&
    openEventIds?.includes(stored.eventInspectorExpandedEventId as string)
      ? (stored.eventInspectorExpandedEventId as string)
      : undefined;
  return {
    ...field("view", member(stored.view, ["home", "workspace"] as const)),
    ...field("selection", readStorySelection(stored.selection)),
    ...field("canonOpen", flag(stored.canonOpen)),
    ...field("filesOpen", flag(stored.filesOpen)),
    ...field(
      "canonWidth",
      isFiniteNumber(stored.canonWidth)
        ? clampCanonWidth(stored.canonWidth)
        : undefined,
    ),
    ...field(
      "storiesWidth",
      isFiniteNumber(stored.storiesWidth)
        ? clampStoriesWidth(stored.storiesWidth)
        : undefined,
    ),
    ...field("exportOpen", flag(stored.exportOpen)),
    ...field("dataOpen", flag(stored.dataOpen)),
    ...field("eventInspectorOpen", flag(stored.eventInspectorOpen)),
    ...field("eventInspectorOpenEventIds", openEventIds),
    ...field("eventInspectorExpandedEventId", expandedEvent),
    ...field(
      "eventInspectorTabGroups",
      Array.isArray(stored.eventInspectorTabGroups)
        ? readTabGroups(stored.eventInspectorTabGroups, now)
        : undefined,
    ),
    ...field("inspectorTabs", inspectorTabs),
    ...field("inspectorExpandedTabId", inspectorExpandedTabId),
    ...field("inspectorMaximized", flag(stored.inspectorMaximized)),
    ...field("activeScope", readScope(stored.activeScope)),
    ...field(
      "canvasMode",
      member(stored.canvasMode, ["branching", "focus"] as const),
    ),
    ...field(
      "canvasLayerMode",
      member(stored.canvasLayerMode, ["visual", "logic"] as const),
    ),
    ...field("focusNodeId", text(stored.focusNodeId)),
    ...field(
      "markdownTabs",
      Array.isArray(stored.markdownTabs)
        ? readMarkdownTabs(stored.markdownTabs)
        : undefined,
    ),
    ...field("activeMarkdownTabId", text(stored.activeMarkdownTabId)),
    ...field(
      "storyOutlineTab",
      member(stored.storyOutlineTab, [
        "sequence",
        "branches",
        "paths",
      ] as const),
    ),
    ...field("panelVisibility", readPanelFlags(stored.panelVisibility)),
    ...field("panelCollapsed", readPanelFlags(stored.panelCollapsed, true)),
  };
}

/** The cleaned session stored for a universe path; empty when none is stored. */
export function sessionForUniverse(
  sessions: Readonly<Record<string, unknown>>,
  universePath: string,
  now: number = Date.now(),
): StoryWorkspaceSession {
  return Object.hasOwn(sessions, universePath)
    ? normalizeWorkspaceSession(sessions[universePath], now)
    : {};
}
