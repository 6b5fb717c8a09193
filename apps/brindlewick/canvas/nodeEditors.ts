/**
 * The interaction objects the canvas view puts into a node's `details`. A node shows an editing control only
 * when its object is present and complete; otherwise it draws the read-only form.
 */
import type { SyntheticEvent } from "react";
import type { RecentSpeaker } from "../model/canvas/recentSpeakers";

/** Controls inside a node keep pointer events to themselves, so they neither select nor drag the node. */
export const stopPointer = (event: SyntheticEvent) => event.stopPropagation();
export const CONTROL = "nodrag nopan";

export interface SpeakerVariantView {
  readonly id: string;
  readonly label: string;
  readonly portraitUrl?: string;
}

export interface SpeakerOptionView {
  readonly id: string;
  readonly label: string;
  readonly kind: string;
  readonly portraitUrl?: string;
  readonly variants: readonly SpeakerVariantView[];
}

export interface ImageChoice {
  readonly id: string;
  readonly name: string;
}

export interface ShownImage {
  readonly assetId: string;
  readonly name: string;
  readonly url?: string;
}

export type CounterUnit = "characters" | "words";
export type AuxiliaryPanel =
  "directorNote" | "sceneImage" | "coverImage" | "description";
export type ConnectorKind = "speechBeat" | "decision" | "directionBeat";

export interface NarrativeConnector {
  readonly dialoguePresets: readonly RecentSpeaker[];
  readonly onConnect: (kind: ConnectorKind, preset?: RecentSpeaker) => void;
  readonly onInsertConditions?: () => void;
}

export interface QuickEditor {
  readonly primaryLocale: string;
  readonly languages: readonly string[];
  readonly speakerOptions: readonly SpeakerOptionView[];
  readonly onTextUpdate: (locale: string, text: string) => void;
  readonly activeLocale?: string;
  readonly values?: Readonly<Record<string, string>>;
  readonly characterRef?: string;
  readonly characterVariantId?: string;
  readonly presentEntityIds?: readonly string[];
  readonly onCharacterUpdate?: (id: string | undefined) => void;
  readonly onCharacterVariantUpdate?: (id: string) => void;
  readonly directorNote?: string;
  readonly directorNoteOpen?: boolean;
  readonly onDirectorNoteUpdate?: (text: string) => void;
  readonly sceneImage?: ShownImage;
  readonly sceneImageOpen?: boolean;
  readonly imageAssets?: readonly ImageChoice[];
  readonly onImportSceneImage?: () => void;
  readonly onSceneImageUpdate?: (assetId: string | undefined) => void;
  readonly onAuxiliaryPanelChange?: (
    panel: AuxiliaryPanel,
    open: boolean,
  ) => void;
  readonly textCounter?: {
    readonly target: number;
    readonly unit: CounterUnit;
  };
  readonly counterPreference?: {
    readonly unit: CounterUnit;
    readonly target: number;
    readonly eventOverride?: boolean;
  };
  readonly onCounterPreferenceUpdate?: (
    patch: { unit: CounterUnit } | { target: number },
  ) => void;
  readonly narrativeConnector?: NarrativeConnector;
}

export interface DecisionEditor {
  readonly optionStyle: "visibleText" | "iconOnly";
  readonly onOptionStyleUpdate: (style: "visibleText" | "iconOnly") => void;
  readonly onOutcomeUpdate: (
    outcomeId: string,
    patch: { visibleText: string },
  ) => void;
  readonly onCreateOutcome: () => void;
  readonly onDeleteOutcome: (outcomeId: string) => void;
}

export interface EventEditor {
  readonly description: string;
  readonly imageAssets: readonly ImageChoice[];
  readonly onDescriptionUpdate: (text: string) => void;
  readonly onCoverImageUpdate: (assetId: string | undefined) => void;
  readonly onAuxiliaryPanelChange: (
    panel: AuxiliaryPanel,
    open: boolean,
  ) => void;
  readonly coverImage?: ShownImage;
  readonly coverImageOpen?: boolean;
  readonly descriptionOpen?: boolean;
  readonly onImportCoverImage?: () => void;
}

export interface DialogueTriggerEditor {
  readonly speakerOptions: readonly SpeakerOptionView[];
  readonly presentEntityIds: readonly string[];
  readonly triggerActions: readonly { id: string; label: string }[];
  readonly onCharacterChange: (id: string) => void;
  readonly onActionChange: (id: string | undefined) => void;
  readonly selectedCharacterId?: string;
  readonly selectedActionId?: string;
}

export interface RouteEditor {
  readonly targets: readonly { id: string; label: string }[];
  readonly onTargetChange: (eventId: string) => void;
  readonly onCreateTarget: () => void;
  readonly selectedTargetId?: string;
  readonly onDeleteEnd?: () => void;
}

export interface Bounds {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
}

export interface WorkspaceEditor {
  readonly bounds: Bounds;
  readonly onPreview: (bounds: Bounds) => void;
  readonly onCommit: (bounds: Bounds) => void;
  readonly minBounds?: Bounds;
}

export interface EndAdder {
  readonly onAdd: () => void;
}

const REQUIRED = {
  quickEditor: ["primaryLocale", "languages", "speakerOptions", "onTextUpdate"],
  decisionEditor: [
    "optionStyle",
    "onOptionStyleUpdate",
    "onOutcomeUpdate",
    "onCreateOutcome",
    "onDeleteOutcome",
  ],
  eventEditor: [
    "description",
    "imageAssets",
    "onDescriptionUpdate",
    "onCoverImageUpdate",
    "onAuxiliaryPanelChange",
  ],
  dialogueTriggerEditor: [
    "speakerOptions",
    "presentEntityIds",
    "triggerActions",
    "onCharacterChange",
    "onActionChange",
  ],
  routeEditor: ["targets", "onTargetChange", "onCreateTarget"],
  workspaceEditor: ["bounds", "onPreview", "onCommit"],
  endAdder: ["onAdd"],
} as const;

interface EditorTypes {
  quickEditor: QuickEditor;
  decisionEditor: DecisionEditor;
  eventEditor: EventEditor;
  dialogueTriggerEditor: DialogueTriggerEditor;
  routeEditor: RouteEditor;
  workspaceEditor: WorkspaceEditor;
  endAdder: EndAdder;
}

/** The node's interaction object of that name, when every required member is there. */
export function editorOf<K extends keyof EditorTypes>(
  details: Readonly<Record<string, unknown>>,
  name: K,
): EditorTypes[K] | undefined {
  const value = details[name];
  if (value === null || typeof value !== "object") return undefined;
  const record = value as Record<string, unknown>;
  return REQUIRED[name].every((key) => record[key] !== undefined)
    ? (value as EditorTypes[K])
    : undefined;
}
