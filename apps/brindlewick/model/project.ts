/** The in-memory story project: a tree of plain records that operations replace, never change. */
import type { Conditions, Consequence, LogicBundle } from "./logic";
import type { CanonChangeSet as StoredCanonChangeSet } from "../../universe/canonChangeSet";

export interface LogicBearing {
  readonly availability?: Conditions;
  readonly consequences?: readonly Consequence[];
  readonly logic?: LogicBundle;
}

export interface DataClassField {
  readonly name: string;
  readonly type: string;
  readonly label: string;
  readonly required?: boolean;
  readonly defaultValue?: unknown;
  readonly description?: string;
  /** The values a `select` field offers. */
  readonly options?: readonly string[];
}

export interface DataClass {
  readonly id: string;
  readonly label: string;
  readonly category: string;
  readonly roles: readonly string[];
  readonly fields: readonly DataClassField[];
}

export interface ProjectDataObject extends LogicBearing {
  readonly id: string;
  readonly classId: string;
  readonly name: string;
  readonly canonRefs: readonly string[];
  readonly fields: Readonly<Record<string, unknown>>;
  readonly tags: readonly string[];
  readonly scope: { readonly global: true };
}

export interface CanonEditSuggestion {
  readonly id: string;
  readonly canonRefId: string;
  readonly targetPath: string;
  readonly title: string;
  readonly summary: string;
  readonly proposedContent: string;
  readonly status: string;
  readonly sourceEventId?: string;
  readonly sourceDataObjectId?: string;
  readonly createdAt: string;
  readonly updatedAt: string;
  readonly safety: "halvenmoor-review-required";
}

export type SpeechBeatUnit = "characters" | "words";

export interface SpeechBeatCounter {
  readonly enabled: boolean;
  readonly unit: SpeechBeatUnit;
  readonly target: number;
}

export interface AuthoringPreferences {
  readonly speechBeatCounter: SpeechBeatCounter;
}

export interface EventCategory {
  readonly id: string;
  readonly label: string;
  readonly terminal?: boolean;
  readonly color?: string;
}

/** A note offered as canon; built by the canon index, kept in the project with an optional working copy. */
export interface CanonRef {
  readonly id: string;
  readonly kind: string;
  readonly label?: string;
  readonly preview?: string;
  readonly tags?: readonly string[];
  readonly status?: string;
  readonly aliases?: readonly string[];
  readonly parentId?: string;
  readonly properties?: Readonly<Record<string, unknown>>;
  readonly frontmatter?: Readonly<Record<string, unknown>>;
  readonly canonSourcePath?: string;
  readonly canonSourceModifiedMs?: number;
  readonly workingCopyPath?: string;
}

export type ExternalFunctionKind =
  "condition" | "transition" | "consequence" | "runtimeAction" | "engineSignal";

export interface ExternalFunction {
  readonly name: string;
  readonly kind: ExternalFunctionKind | string;
}

export interface LogicPropertyOverride {
  readonly propertyId: string;
  readonly source: "canon" | "local" | string;
  readonly conditionReadable?: boolean;
  readonly actionWritable?: boolean;
  readonly entityPresentable?: boolean;
  readonly dialogueTrigger?: boolean;
  readonly grantable?: boolean;
  readonly location?: boolean;
  readonly runtimeRoles?: readonly string[];
  readonly relationTargetTypes?: readonly string[];
}

export interface LogicTypeOverride {
  readonly typeId: string;
  readonly source: string;
  readonly grantable?: boolean;
  readonly location?: boolean;
  readonly runtimeRoles?: readonly string[];
}

export interface LocalExplorerEntity {
  readonly id: string;
  readonly name?: string;
  readonly type?: string;
  readonly kind?: string;
  readonly properties?: Readonly<Record<string, unknown>>;
  readonly status?: string;
  readonly tags?: readonly string[];
  readonly aliases?: readonly string[];
  readonly body?: string;
  readonly createdAt?: string;
  readonly updatedAt?: string;
  /** Set once the entity was written as a note. */
  readonly publishedPath?: string;
  readonly publishedAt?: string;
  readonly exportedPath?: string;
}

export interface LocalExplorerType {
  readonly id: string;
  readonly label?: string;
  readonly description?: string;
  readonly icon?: string;
  readonly color?: string;
  readonly suggestedFolder?: string;
  readonly createdAt?: string;
  readonly updatedAt?: string;
}

export interface LocalExplorerProperty {
  readonly id: string;
  readonly label?: string;
  readonly valueType?: string;
  readonly description?: string;
  readonly icon?: string;
  readonly color?: string;
  readonly suggestedFolder?: string;
  readonly appliesToTypes?: readonly string[];
  readonly targetTypes?: readonly string[];
  readonly required?: boolean;
  readonly options?: readonly {
    readonly value: string;
    readonly label: string;
    readonly color?: string;
  }[];
  readonly createdAt?: string;
  readonly updatedAt?: string;
}

export interface Sequence extends LogicBearing {
  readonly id: string;
  readonly name: string;
  readonly entryEventId?: string;
  readonly protagonistRef?: string;
  readonly eventIds: readonly string[];
  readonly branchIds: readonly string[];
}

/** Shown to writers as a division. */
export interface Branch extends LogicBearing {
  readonly id: string;
  readonly title: string;
  readonly description?: string;
  readonly color?: string;
  readonly eventIds: readonly string[];
}

export interface EventText {
  readonly format: "plain";
  readonly content: string;
}

export interface Outcome extends LogicBearing {
  readonly id: string;
  readonly name: string;
  readonly visibleText: string;
  readonly description?: string;
  readonly requiredCanonRefs?: readonly string[];
  readonly unavailableBehavior: string;
  readonly icon?: string;
  readonly lockText?: EventText;
}

export interface Decision {
  readonly id: string;
  readonly name: string;
  readonly description?: string;
  readonly type?: string;
  readonly optionStyle?: string;
  readonly unavailableBehavior?: string;
  readonly lockText?: EventText;
  readonly dialogueId?: string;
  readonly outcomes: readonly Outcome[];
  readonly availability?: Conditions;
  readonly logic?: LogicBundle;
}

export interface BlockRef {
  readonly scriptId: string;
  readonly blockId: string;
}

export interface SceneImage {
  readonly id: string;
  readonly assetId: string;
}

export interface DialogueBeat {
  readonly id: string;
  readonly kind: "speech" | "direction";
  readonly blockRef: BlockRef;
  readonly sceneImage?: SceneImage;
  readonly directorNote?: string;
  /** A place other than the event's own, for this beat alone. */
  readonly locationRef?: string;
  readonly displayCondition?: Conditions;
  readonly consequences?: readonly Consequence[];
  readonly logic?: LogicBundle;
}

export interface DialogueMember {
  readonly kind: "beat" | "decision";
  readonly id: string;
}

export interface Dialogue extends LogicBearing {
  readonly id: string;
  readonly title: string;
  readonly text?: EventText;
  readonly canonRefs?: readonly string[];
  readonly beats: readonly DialogueBeat[];
  readonly members: readonly DialogueMember[];
  readonly entryBeatId?: string;
}

export interface DialogueStartSource {
  readonly kind: "canonRef" | "dataObject";
  readonly id: string;
  readonly propertyId?: string;
}

export interface DialogueStart {
  readonly id: string;
  readonly source: DialogueStartSource;
  readonly availability?: Conditions;
  readonly logic?: LogicBundle;
}

export interface Transition {
  readonly id: string;
  readonly from: string;
  readonly to: string;
  readonly order: number;
  readonly mode: "conditional" | "fallback";
  readonly role?: "flow" | "route";
  readonly source?: string;
  readonly label?: string;
  readonly function?: string;
  readonly conditions?: Conditions;
  readonly consequences?: readonly Consequence[];
  readonly logic?: LogicBundle;
}

export interface BoundaryBinding {
  readonly id: string;
  readonly direction: "input" | "output";
  readonly portId: string;
  readonly nodeId: string;
}

export interface StoryEvent extends LogicBearing {
  readonly id: string;
  readonly name: string;
  readonly type: string;
  readonly text: EventText;
  readonly description?: string;
  readonly coverImage?: SceneImage;
  readonly branchRef?: string;
  readonly parentEventId?: string;
  readonly childEventIds: readonly string[];
  readonly canonRefs?: readonly string[];
  readonly presentEntityRefs?: readonly string[];
  readonly decisions: readonly Decision[];
  readonly dialogues: readonly Dialogue[];
  readonly dialogueBeats: readonly DialogueBeat[];
  readonly dialogueStarts: readonly DialogueStart[];
  readonly boundaryBindings: readonly BoundaryBinding[];
  readonly transitions: readonly Transition[];
}

export interface ScriptBlock {
  readonly id: string;
  readonly kind: "speech" | "direction";
  readonly textKey?: string;
  readonly content: string;
  readonly characterRef?: string;
  readonly speakerRef?: string;
  readonly characterVariantId?: string;
  readonly translations?: Readonly<Record<string, string>>;
}

export interface ScriptDocument {
  readonly id: string;
  readonly name: string;
  readonly format: "vorne-script";
  readonly blocks: readonly ScriptBlock[];
}

export interface IntegrationMapping {
  readonly id: string;
  readonly halvenmoorTypes: readonly string[];
  readonly classId: string;
  readonly roles: readonly string[];
  readonly comparableProperties?: readonly string[];
  readonly states?: readonly string[];
}

export interface IntegrationConfig {
  readonly specVersion: "0.1";
  readonly mappings: readonly IntegrationMapping[];
}

export type CanvasScopeKind = "sequence" | "event" | "dialogue";

export interface CanvasScope {
  readonly kind: CanvasScopeKind;
  readonly id: string;
  readonly eventId?: string;
}

export interface CanvasPosition {
  readonly position: { readonly x: number; readonly y: number };
}

export interface CanvasNodes {
  readonly nodes: Readonly<Record<string, CanvasPosition>>;
}

export interface CanvasState {
  readonly activeSequenceId?: string;
  readonly activeScope?: CanvasScope;
  readonly scopes: Readonly<Record<string, CanvasNodes>>;
  readonly nodes?: Readonly<Record<string, CanvasPosition>>;
  readonly [viewKey: string]: unknown;
}

export interface PanelsState {
  readonly canonOpen: boolean;
  readonly filesOpen: boolean;
}

export type LogicVariableType =
  "text" | "number" | "boolean" | "list" | "canonRef";

export interface LogicVariable {
  readonly id: string;
  readonly name: string;
  readonly type: LogicVariableType;
  readonly value: string | number | boolean | readonly string[];
  readonly groupId: string;
}

export interface LogicVariableGroup {
  readonly id: string;
  readonly name: string;
  readonly order: number;
}

export interface LocalizationEntry {
  readonly values: Readonly<Record<string, string>>;
}

export interface LocalizationCatalog {
  readonly primaryLocale: string;
  readonly locales: readonly string[];
  readonly entries: Readonly<Record<string, LocalizationEntry>>;
}

export interface CanonWorkingCopy {
  readonly canonRefId: string;
  readonly sourcePath: string;
  readonly sourceModifiedMs: number;
  readonly sourceContent: string;
  readonly draftContent: string;
  readonly path?: string;
  readonly createdAt: string;
  readonly updatedAt?: string;
  readonly legacy?: boolean;
}

// The change-set format belongs to the notes model; a set the story editor writes carries every field.
export type CanonChangeSet = StoredCanonChangeSet & {
  readonly base: Required<StoredCanonChangeSet["base"]>;
  readonly createdAt: string;
  readonly updatedAt: string;
};

export interface StoryAsset {
  readonly id: string;
  readonly name: string;
  readonly path: string;
  readonly kind: string;
  readonly origin?: string;
  readonly extension?: string | null;
  readonly size?: number | null;
  readonly importedAt?: string;
  readonly tags?: readonly string[];
}

export interface StoryProject {
  readonly specVersion: string;
  readonly projectId: string;
  readonly storyId?: string;
  readonly universeRootPath?: string;
  readonly name: string;
  readonly sourceVault: {
    readonly kind: "halvenmoor";
    readonly relativePath: string;
  };
  readonly dataClasses: readonly DataClass[];
  readonly projectDataObjects: readonly ProjectDataObject[];
  readonly assets: readonly StoryAsset[];
  readonly canonEditSuggestions: readonly CanonEditSuggestion[];
  readonly projectionRules: readonly unknown[];
  readonly graphModules: readonly unknown[];
  readonly authoringPreferences: AuthoringPreferences;
  readonly entrySequenceId?: string;
  readonly eventCategories: readonly EventCategory[];
  readonly canonRefs: readonly CanonRef[];
  readonly scripts: readonly unknown[];
  readonly scriptDocuments: readonly ScriptDocument[];
  readonly externalFunctions: readonly ExternalFunction[];
  readonly variables: Readonly<Record<string, unknown>>;
  readonly engineTargets?: unknown;
  readonly logicPropertyOverrides?: readonly LogicPropertyOverride[];
  readonly logicTypeOverrides?: readonly LogicTypeOverride[];
  readonly localExplorerEntities: readonly LocalExplorerEntity[];
  readonly localExplorerTypes: readonly LocalExplorerType[];
  readonly localExplorerProperties: readonly LocalExplorerProperty[];
  readonly sequences: readonly Sequence[];
  readonly branches: readonly Branch[];
  readonly events: readonly StoryEvent[];
  readonly canvas: CanvasState;
  readonly panels: PanelsState;
  readonly integrationConfig: IntegrationConfig;
  readonly integrationConfigOverride?: IntegrationConfig;
  readonly logicVariables: readonly LogicVariable[];
  readonly logicVariableGroups: readonly LogicVariableGroup[];
  readonly localizationCatalog?: LocalizationCatalog;
  readonly canonWorkingCopies: readonly CanonWorkingCopy[];
  readonly canonChangeSets: readonly CanonChangeSet[];
  // The player simulation lives in the open project only; story files do not keep it.
  readonly playerProfiles?: readonly PlayerProfile[];
  readonly activePlayerProfileId?: string;
  readonly playerSimulation?: PlayerSimulation;
}

export interface PlayerSimulation {
  readonly activeNodeId?: string;
  readonly activeDecisionId?: string;
  readonly inventory?: readonly string[];
  readonly unlockedCanonRefs?: readonly string[];
  readonly variables?: Readonly<Record<string, unknown>>;
}

export interface PlayerProfile {
  readonly id: string;
  readonly name: string;
  readonly playableCharacterRef?: string;
  readonly simulation: PlayerSimulation;
}

/** Node ids inside an event scope: canvas positions, selection and transition ends use them. */
export const nodeIds = {
  beat: (eventId: string, beatId: string) => `beat:${eventId}:${beatId}`,
  decision: (eventId: string, decisionId: string) =>
    `decision:${eventId}:${decisionId}`,
  outcome: (eventId: string, decisionId: string, outcomeId: string) =>
    `outcome:${eventId}:${decisionId}:${outcomeId}`,
  dialogue: (eventId: string, dialogueId: string) =>
    `dialogue:${eventId}:${dialogueId}`,
  dialogueStart: (eventId: string, triggerId: string) =>
    `dialogue-start:${eventId}:${triggerId}`,
  dialogueBoundary: (eventId: string, dialogueId: string) =>
    `dialogue-boundary:${eventId}:${dialogueId}:input`,
} as const;
