// What the story application remembers per user: the record kept in the page's storage, cleaned
// field by field on every read so that an old, hand-edited or damaged value never reaches a view.
import { isRecord, textList } from "../model/recordAccess";
import {
  normalizeLanguagePreference,
  type LanguagePreference,
} from "../../suite/web/i18n/uiLanguage";
import {
  DEFAULT_THEME_ID,
  normalizeThemeId,
} from "../../suite/web/themes/themeRegistry";

export const STORY_SETTINGS_KEY = "brindlewick.settings.v1";
export const MAX_RECENT_PROJECTS = 8;

export type StoryView = "home" | "workspace";
export type CanvasLayoutChoice = "timeline" | "branches" | "branching";

export interface CanvasBackgroundSettings {
  readonly showDots: boolean;
  readonly showGrid: boolean;
  readonly snapToGrid: boolean;
  readonly gridSize: number;
  readonly opacity: number;
  readonly connectionPadding: number;
}

export interface AuthoringDisplaySettings {
  readonly logicMode?: boolean;
  readonly showDecisionCount: boolean;
  readonly showOutcomeCount: boolean;
  readonly showDialogueCount: boolean;
  readonly showCharacterCount: boolean;
  readonly showWordCount: boolean;
}

export const nodeColorKinds = [
  "sequence",
  "start",
  "boundary",
  "branch",
  "event",
  "decision",
  "dialogue",
  "outcome",
  "inkSection",
  "knowledge",
  "runtimeAction",
] as const;
export type NodeColorKind = (typeof nodeColorKinds)[number];
export type NodeColors = Readonly<Record<NodeColorKind, string>>;

export type BridgeStatus = "ok" | "error" | "disconnected";

export interface HalvenmoorBridgeSettings {
  readonly connected: boolean;
  readonly lastCheckedAt?: number;
  readonly lastStatus?: BridgeStatus;
  readonly lastMessage?: string;
}

export interface StorySettings {
  readonly localePreference: LanguagePreference;
  readonly theme: string;
  readonly minimapOpen: boolean;
  readonly recentProjects: readonly string[];
  readonly lastOpenedProject?: string;
  readonly lastView: StoryView;
  readonly canvasBackground: CanvasBackgroundSettings;
  readonly canvasLayout: CanvasLayoutChoice;
  readonly authoringDisplay: AuthoringDisplaySettings;
  readonly nodeColors: NodeColors;
  readonly halvenmoorBridge: HalvenmoorBridgeSettings;
  /** Universe path to its stored session, kept as stored: it is cleaned when that universe opens. */
  readonly workspaceSessions: Readonly<Record<string, unknown>>;
  readonly inspectorTabCloseSelectsNext: boolean;
  readonly collapseInspectorTabOnCanvasClick: boolean;
  readonly inspectorDebugEnabled: boolean;
  readonly showStatusMessages: boolean;
}

export const defaultCanvasBackground: CanvasBackgroundSettings = Object.freeze({
  showDots: true,
  showGrid: true,
  snapToGrid: true,
  gridSize: 24,
  opacity: 0.5,
  connectionPadding: 18,
});

export const defaultAuthoringDisplay: AuthoringDisplaySettings = Object.freeze({
  showDecisionCount: true,
  showOutcomeCount: true,
  showDialogueCount: true,
  showCharacterCount: true,
  showWordCount: false,
});

export const defaultNodeColors: NodeColors = Object.freeze({
  sequence: "#7c8da5",
  start: "#2da66f",
  boundary: "#7c8da5",
  branch: "#b062d6",
  event: "#4f8cff",
  decision: "#c7832f",
  dialogue: "#8d93ff",
  outcome: "#19a7a1",
  inkSection: "#8d93ff",
  knowledge: "#7ca83a",
  runtimeAction: "#d45d78",
});

export const defaultStorySettings: StorySettings = Object.freeze({
  localePreference: "system",
  theme: DEFAULT_THEME_ID,
  minimapOpen: true,
  recentProjects: [],
  lastView: "home",
  canvasBackground: defaultCanvasBackground,
  canvasLayout: "branching",
  authoringDisplay: defaultAuthoringDisplay,
  nodeColors: defaultNodeColors,
  halvenmoorBridge: { connected: false },
  workspaceSessions: {},
  inspectorTabCloseSelectsNext: false,
  collapseInspectorTabOnCanvasClick: true,
  inspectorDebugEnabled: false,
  showStatusMessages: false,
});

const isFiniteNumber = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value);
const booleanOr = (value: unknown, fallback: boolean): boolean =>
  typeof value === "boolean" ? value : fallback;
const oneOf = <T extends string>(
  value: unknown,
  allowed: readonly T[],
  fallback: T,
): T =>
  (allowed as readonly unknown[]).includes(value) ? (value as T) : fallback;

/** A finite number clamped to the range (rounded first when asked); anything else is the fallback. */
export function clampNumber(
  value: unknown,
  min: number,
  max: number,
  fallback: number,
  round = false,
): number {
  if (!isFiniteNumber(value)) return fallback;
  return Math.min(max, Math.max(min, round ? Math.round(value) : value));
}

export function normalizeCanvasBackground(
  value: unknown,
): CanvasBackgroundSettings {
  if (!isRecord(value)) return defaultCanvasBackground;
  const d = defaultCanvasBackground;
  return {
    showDots: booleanOr(value.showDots, d.showDots),
    showGrid: booleanOr(value.showGrid, d.showGrid),
    snapToGrid: booleanOr(value.snapToGrid, d.snapToGrid),
    gridSize: clampNumber(value.gridSize, 8, 80, d.gridSize, true),
    opacity: clampNumber(value.opacity, 0.05, 1, d.opacity),
    connectionPadding: clampNumber(
      value.connectionPadding,
      0,
      64,
      d.connectionPadding,
      true,
    ),
  };
}

export function normalizeAuthoringDisplay(
  value: unknown,
): AuthoringDisplaySettings {
  if (!isRecord(value)) return defaultAuthoringDisplay;
  const d = defaultAuthoringDisplay;
  // A stored word-count choice is honoured only in records that also carry the character-count choice;
  // records from before that pair existed take the default.
  const hasCharacterCount = typeof value.showCharacterCount === "boolean";
  return {
    ...(typeof value.logicMode === "boolean"
      ? { logicMode: value.logicMode }
      : {}),
    showDecisionCount: booleanOr(value.showDecisionCount, d.showDecisionCount),
    showOutcomeCount: booleanOr(value.showOutcomeCount, d.showOutcomeCount),
    showDialogueCount: booleanOr(value.showDialogueCount, d.showDialogueCount),
    showCharacterCount: booleanOr(
      value.showCharacterCount,
      d.showCharacterCount,
    ),
    showWordCount: hasCharacterCount
      ? booleanOr(value.showWordCount, d.showWordCount)
      : d.showWordCount,
  };
}

const hexColor = /^#[0-9a-f]{6}$/i;

export function normalizeNodeColors(value: unknown): NodeColors {
  const stored = isRecord(value) ? value : {};
  return Object.fromEntries(
    nodeColorKinds.map((kind) => {
      const color = stored[kind];
      return [
        kind,
        typeof color === "string" && hexColor.test(color)
          ? color
          : defaultNodeColors[kind],
      ];
    }),
  ) as Record<NodeColorKind, string>;
}

export function normalizeBridgeSettings(
  value: unknown,
): HalvenmoorBridgeSettings {
  if (!isRecord(value)) return { connected: false };
  return {
    connected: value.connected === true,
    ...(isFiniteNumber(value.lastCheckedAt)
      ? { lastCheckedAt: value.lastCheckedAt }
      : {}),
    ...(value.lastStatus === "ok" ||
    value.lastStatus === "error" ||
    value.lastStatus === "disconnected"
      ? { lastStatus: value.lastStatus }
      : {}),
    ...(typeof value.lastMessage === "string"
      ? { lastMessage: value.lastMessage }
      : {}),
  };
}

/** Every field cleaned on its own: a wrong value takes that field's default, never the whole record's. */
export function normalizeStorySettings(value: unknown): StorySettings {
  if (!isRecord(value)) return defaultStorySettings;
  const d = defaultStorySettings;
  return {
    localePreference: normalizeLanguagePreference(value.localePreference),
    theme: normalizeThemeId(value.theme),
    minimapOpen: value.minimapOpen !== false,
    recentProjects: textList(value.recentProjects),
    ...(typeof value.lastOpenedProject === "string"
      ? { lastOpenedProject: value.lastOpenedProject }
      : {}),
    lastView: oneOf(value.lastView, ["home", "workspace"], d.lastView),
    canvasBackground: normalizeCanvasBackground(value.canvasBackground),
    canvasLayout: oneOf(
      value.canvasLayout,
      ["timeline", "branches", "branching"],
      d.canvasLayout,
    ),
    authoringDisplay: normalizeAuthoringDisplay(value.authoringDisplay),
    nodeColors: normalizeNodeColors(value.nodeColors),
    halvenmoorBridge: normalizeBridgeSettings(value.halvenmoorBridge),
    workspaceSessions: isRecord(value.workspaceSessions)
      ? value.workspaceSessions
      : {},
    inspectorTabCloseSelectsNext: booleanOr(
      value.inspectorTabCloseSelectsNext,
      d.inspectorTabCloseSelectsNext,
    ),
    collapseInspectorTabOnCanvasClick:
      value.collapseInspectorTabOnCanvasClick !== false,
    inspectorDebugEnabled: booleanOr(
      value.inspectorDebugEnabled,
      d.inspectorDebugEnabled,
    ),
    showStatusMessages: booleanOr(
      value.showStatusMessages,
      d.showStatusMessages,
    ),
  };
}

/** The stored record, or the defaults when there is none, it is not JSON or the storage is blocked. */
export function readStorySettings(storage: Storage | undefined): StorySettings {
  let text: string | null = null;
  try {
    text = storage?.getItem(STORY_SETTINGS_KEY) ?? null;
  } catch {
    return defaultStorySettings;
  }
  if (text === null) return defaultStorySettings;
  try {
    return normalizeStorySettings(JSON.parse(text));
  } catch {
    return defaultStorySettings;
  }
}

/** Writes the whole record; false when the storage refused it (full or blocked). */
export function writeStorySettings(
  storage: Storage | undefined,
  settings: StorySettings,
): boolean {
  try {
    if (!storage) return false;
    storage.setItem(STORY_SETTINGS_KEY, JSON.stringify(settings));
    return true;
  } catch {
    return false;
  }
}

/** The universe becomes the most recent one; the list keeps the newest eight. */
export function recordRecentProject(
  settings: StorySettings,
  path: string,
): StorySettings {
  return {
    ...settings,
    lastOpenedProject: path,
    recentProjects: [
      path,
      ...settings.recentProjects.filter((entry) => entry !== path),
    ].slice(0, MAX_RECENT_PROJECTS),
  };
}

export function withCanvasBackground(
  settings: StorySettings,
  patch: Partial<CanvasBackgroundSettings>,
): StorySettings {
  return {
    ...settings,
    canvasBackground: normalizeCanvasBackground({
      ...settings.canvasBackground,
      ...patch,
    }),
  };
}

export function withAuthoringDisplay(
  settings: StorySettings,
  patch: Partial<AuthoringDisplaySettings>,
): StorySettings {
  return {
    ...settings,
    authoringDisplay: normalizeAuthoringDisplay({
      ...settings.authoringDisplay,
      ...patch,
    }),
  };
}

export function withNodeColors(
  settings: StorySettings,
  patch: Partial<Record<NodeColorKind, string>>,
): StorySettings {
  return {
    ...settings,
    nodeColors: normalizeNodeColors({ ...settings.nodeColors, ...patch }),
  };
}

export function withTheme(
  settings: StorySettings,
  themeId: unknown,
): StorySettings {
  return { ...settings, theme: normalizeThemeId(themeId) };
}

/** Inside the suite the suite's language choice rules; alone, the application's own. */
export function storyLanguagePreference(
  settings: Pick<StorySettings, "localePreference">,
  suitePreference?: LanguagePreference,
): LanguagePreference {
  return suitePreference ?? settings.localePreference;
}
