/**
 * Puts the interaction objects of the node editors into the nodes' `details`. The objects call through a
 * ref of handlers, so a new set of callbacks from the root never re-renders the nodes.
 */
import type {
  StoryCanvasEdge,
  StoryCanvasNode,
} from "../model/canvas/canvasGraphTypes";
import { defaultNodeSize } from "../model/canvas/canvasNodes";
import { auxiliaryPanelsOf } from "../model/canvas/canvasPositions";
import { paddedContentBounds } from "../model/canvas/canvasWorkspace";
import { placeBesideNode } from "../model/canvas/nodePlacement";
import {
  recentSpeakersFor,
  type RecentSpeaker,
} from "../model/canvas/recentSpeakers";
import {
  coverImageOf,
  galleryImagesFor,
  resolveAssetUrl,
} from "../model/assetUrls";
import type { CanvasEdit } from "../model/canvasRules/canvasEdit";
import {
  chooseBeatSpeaker,
  chooseBeatVariant,
  chooseTriggerAction,
  chooseTriggerCharacter,
  setBeatDirectorNote,
  setBeatSceneImage,
  setEventCover,
  setEventDescription,
  type BeatAddress,
} from "../model/canvasRules/nodeEdits";
import {
  createOutcome,
  deleteOutcome,
  updateDecision,
  updateOutcome,
} from "../model/editDecisions";
import type { Point, ProjectEditResult } from "../model/editResult";
import { scriptTextKey } from "../model/localisation";
import { isDialogueTriggerEntity } from "../model/logicSubjects";
import { updateTransition } from "../model/editTransitions";
import type {
  CanonRef,
  CanvasScope,
  DialogueBeat,
  ScriptBlock,
  StoryEvent,
  StoryProject,
} from "../model/project";
import { listCanonVariants } from "../model/speakers";
import type {
  AuxiliaryPanel,
  Bounds,
  ConnectorKind,
  CounterUnit,
  SpeakerOptionView,
} from "./nodeEditors";

/** What the root does for the node editors that a pure canvas edit cannot do alone. */
export interface NodeEditHandlers {
  readonly apply: (edit: CanvasEdit) => void;
  readonly onUpdateLocalizedText?: (
    key: string,
    locale: string,
    text: string,
  ) => void;
  readonly onAuxiliaryPanelChange?: (
    nodeId: string,
    panel: AuxiliaryPanel,
    open: boolean,
  ) => void;
  readonly onWorkspaceBoundsChange?: (
    scope: CanvasScope,
    bounds: Bounds,
    commit: boolean,
  ) => void;
  readonly onCreateBoundaryEnd?: (eventId: string) => void;
  readonly onCreateBoundaryRoute?: (eventId: string, targetId: string) => void;
  readonly onCreateBoundaryRouteEvent?: (eventId: string) => void;
  readonly onDeleteBoundaryEnd?: (eventId: string, slot: string) => void;
  readonly onImportSceneImage?: (
    eventId: string,
    dialogueId: string | undefined,
    beatId: string,
  ) => void;
  readonly onImportEventCover?: (eventId: string) => void;
  readonly onCounterPreferenceUpdate?: (
    patch: { unit: CounterUnit } | { target: number },
  ) => void;
  readonly onCreateConnectedNarrativeNode?: (
    scope: CanvasScope,
    sourceNodeId: string,
    kind: ConnectorKind,
    position: Point,
    sourceHandle?: string,
    preset?: RecentSpeaker,
  ) => void;
}

export interface DecorationInput {
  readonly project: StoryProject;
  readonly nodes: readonly StoryCanvasNode[];
  readonly edges: readonly StoryCanvasEdge[];
  readonly scope: CanvasScope | undefined;
  readonly locale: string;
  readonly primaryLocale: string;
  readonly locales: readonly string[];
  readonly paddingCells: number;
  readonly gridSize: number;
  readonly handlers: { readonly current: NodeEditHandlers };
}

const TRIGGER_ACTIONS = [
  { id: "talk", label: "Talk" },
  { id: "attack", label: "Attack" },
  { id: "inspect", label: "Inspect" },
  { id: "use", label: "Use" },
  { id: "trade", label: "Trade" },
];

const committed = (result: ProjectEditResult): CanvasEdit =>
  result.message ? result : { ...result, label: "Canvas updated" };

function speakerOption(ref: CanonRef): SpeakerOptionView {
  return {
    id: ref.id,
    label: ref.label || ref.id,
    kind: ref.kind,
    variants: listCanonVariants(ref.frontmatter),
  };
}

function presentIds(event: StoryEvent | undefined): readonly string[] {
  return event?.presentEntityRefs ?? event?.canonRefs ?? [];
}

export function decorateNodes(input: DecorationInput): StoryCanvasNode[] {
  const { project, scope, handlers } = input;
  const h = () => handlers.current;
  const eventsById = new Map(project.events.map((event) => [event.id, event]));
  let speakers: SpeakerOptionView[] | undefined;
  const speakerOptions = () =>
    (speakers ??= project.canonRefs.map(speakerOption));
  const nested = scope?.kind === "event" || scope?.kind === "dialogue";
  const panelChange =
    (nodeId: string) => (panel: AuxiliaryPanel, open: boolean) =>
      h().onAuxiliaryPanelChange?.(nodeId, panel, open);
  // A node's open panels are stored with its place in the scope, where the panel toggles put them.
  const auxiliary = (node: StoryCanvasNode, panel: AuxiliaryPanel) =>
    auxiliaryPanelsOf(project, node.id, scope)[panel] === true;

  return input.nodes.map((node) => {
    const details = node.data.details;
    const eventId =
      typeof details.eventId === "string" ? details.eventId : undefined;
    const extra: Record<string, unknown> = {};
    switch (node.data.kind) {
      case "event": {
        if (details.showEventOverview !== true) break;
        const event = eventsById.get(node.data.storyObjectId);
        if (!event) break;
        const cover = coverImageOf(project, event);
        extra.coverImage = cover;
        extra.eventEditor = {
          description: event.description ?? "",
          coverImage: cover,
          imageAssets: galleryImagesFor(project, event.id),
          coverImageOpen: auxiliary(node, "coverImage"),
          descriptionOpen: auxiliary(node, "description"),
          onDescriptionUpdate: (text: string) =>
            h().apply(setEventDescription(project, event.id, text)),
          onCoverImageUpdate: (assetId: string | undefined) => {
            h().apply(setEventCover(project, event.id, assetId));
            h().onAuxiliaryPanelChange?.(node.id, "coverImage", false);
          },
          onImportCoverImage: handlers.current.onImportEventCover
            ? () => h().onImportEventCover?.(event.id)
            : undefined,
          onAuxiliaryPanelChange: handlers.current.onAuxiliaryPanelChange
            ? panelChange(node.id)
            : undefined,
        };
        break;
      }
      case "decision": {
        const decision = details.decision as
          { id: string; optionStyle?: string } | undefined;
        if (!eventId || !decision) break;
        extra.decisionEditor = {
          optionStyle:
            decision.optionStyle === "iconOnly" ? "iconOnly" : "visibleText",
          onOptionStyleUpdate: (optionStyle: string) =>
            h().apply(
              committed(
                updateDecision(project, eventId, decision.id, { optionStyle }),
              ),
            ),
          onOutcomeUpdate: (
            outcomeId: string,
            patch: { visibleText: string },
          ) =>
            h().apply(
              committed(
                updateOutcome(project, eventId, decision.id, outcomeId, patch),
              ),
            ),
          onCreateOutcome: () =>
            h().apply(committed(createOutcome(project, eventId, decision.id))),
          onDeleteOutcome: (outcomeId: string) =>
            h().apply(
              committed(
                deleteOutcome(project, eventId, decision.id, outcomeId),
              ),
            ),
        };
        break;
      }
      case "dialogueStart": {
        const start = details.start as
          | {
              id: string;
              source: { kind: string; id: string; propertyId?: string };
            }
          | undefined;
        const event = eventId ? eventsById.get(eventId) : undefined;
        if (!event || !start) break;
        const triggerRefs = project.canonRefs.filter((ref) =>
          isDialogueTriggerEntity(project, ref),
        );
        const ids = new Set(triggerRefs.map((ref) => ref.id));
        extra.dialogueTriggerEditor = {
          speakerOptions: triggerRefs.map(speakerOption),
          presentEntityIds: presentIds(event).filter((id) => ids.has(id)),
          triggerActions: TRIGGER_ACTIONS,
          selectedCharacterId:
            start.source.kind === "canonRef"
              ? start.source.id || undefined
              : undefined,
          selectedActionId: start.source.propertyId,
          onCharacterChange: (id: string) =>
            h().apply(chooseTriggerCharacter(project, event.id, start.id, id)),
          onActionChange: (id: string | undefined) =>
            h().apply(chooseTriggerAction(project, event.id, start.id, id)),
        };
        break;
      }
      case "workspace": {
        if (!nested || !scope || !h().onWorkspaceBoundsChange) break;
        const bounds = {
          x: node.position.x,
          y: node.position.y,
          width: Number(node.width ?? node.style?.width ?? 720) || 720,
          height: Number(node.height ?? node.style?.height ?? 460) || 460,
        };
        extra.workspaceEditor = {
          bounds,
          minBounds: paddedContentBounds(
            input.nodes,
            input.paddingCells,
            input.gridSize,
          ),
          onPreview: (next: Bounds) =>
            h().onWorkspaceBoundsChange?.(scope, next, false),
          onCommit: (next: Bounds) =>
            h().onWorkspaceBoundsChange?.(scope, next, true),
        };
        break;
      }
      case "endAdder": {
        if (eventId && h().onCreateBoundaryEnd)
          extra.endAdder = { onAdd: () => h().onCreateBoundaryEnd?.(eventId) };
        break;
      }
      case "boundary": {
        if (
          scope?.kind !== "event" ||
          details.direction !== "output" ||
          details.restart === true ||
          !eventId
        )
          break;
        const transitionId =
          typeof details.transitionId === "string"
            ? details.transitionId
            : undefined;
        const slot =
          typeof details.slotId === "string" ? details.slotId : undefined;
        extra.routeEditor = {
          targets: project.events
            .filter((event) => event.id !== eventId)
            .map((event) => ({
              id: event.id,
              label: `${event.name} · ${
                project.branches.find((branch) => branch.id === event.branchRef)
                  ?.title ?? "No branch"
              }`,
            })),
          selectedTargetId: details.targetEventId,
          onTargetChange: (target: string) =>
            transitionId
              ? h().apply(
                  committed(
                    updateTransition(project, transitionId, { to: target }),
                  ),
                )
              : h().onCreateBoundaryRoute?.(eventId, target),
          onCreateTarget: () => h().onCreateBoundaryRouteEvent?.(eventId),
          onDeleteEnd:
            slot && slot !== "exit" && !transitionId && h().onDeleteBoundaryEnd
              ? () => h().onDeleteBoundaryEnd?.(eventId, slot)
              : undefined,
        };
        break;
      }
      case "speechBeat":
      case "directionBeat": {
        const beat = details.beat as DialogueBeat | undefined;
        const block = details.block as ScriptBlock | undefined;
        const event = eventId ? eventsById.get(eventId) : undefined;
        if (!beat || !block || !event) break;
        const address: BeatAddress = {
          eventId: event.id,
          dialogueId:
            typeof details.dialogueId === "string"
              ? details.dialogueId
              : undefined,
          beatId: beat.id,
        };
        const key = scriptTextKey(beat.blockRef.scriptId, block);
        const values: Record<string, string> = {
          ...(block.translations ?? {}),
          ...(project.localizationCatalog?.entries[key]?.values ?? {}),
        };
        values[input.primaryLocale] ??= block.content;
        const counter = project.authoringPreferences.speechBeatCounter;
        const eventTarget = Number(
          (event as { speechBeatLengthTarget?: unknown })
            .speechBeatLengthTarget,
        );
        const override = Number.isFinite(eventTarget) && eventTarget > 0;
        const target = override
          ? eventTarget
          : counter.enabled
            ? counter.target
            : 0;
        const sceneAsset = beat.sceneImage
          ? project.assets.find(
              (asset) => asset.id === beat.sceneImage?.assetId,
            )
          : undefined;
        const options = speakerOptions();
        const handlersNow = h();
        extra.quickEditor = {
          primaryLocale: input.primaryLocale,
          languages: input.locales,
          activeLocale: input.locale,
          values,
          speakerOptions: options,
          presentEntityIds: presentIds(event),
          characterRef: block.characterRef ?? block.speakerRef,
          characterVariantId: block.characterVariantId,
          onTextUpdate: (locale: string, text: string) =>
            h().onUpdateLocalizedText?.(key, locale, text),
          onCharacterUpdate: (id: string | undefined) =>
            h().apply(chooseBeatSpeaker(project, address, id)),
          onCharacterVariantUpdate: (id: string) =>
            h().apply(chooseBeatVariant(project, address, id)),
          directorNote: beat.directorNote,
          directorNoteOpen: auxiliary(node, "directorNote"),
          onDirectorNoteUpdate:
            node.data.kind === "speechBeat"
              ? (text: string) =>
                  h().apply(setBeatDirectorNote(project, address, text))
              : undefined,
          sceneImage: sceneAsset
            ? {
                assetId: sceneAsset.id,
                name: sceneAsset.name,
                url: resolveAssetUrl(project, sceneAsset.path),
              }
            : undefined,
          sceneImageOpen: auxiliary(node, "sceneImage"),
          imageAssets: galleryImagesFor(project, event.id),
          onImportSceneImage:
            node.data.kind === "speechBeat" && handlersNow.onImportSceneImage
              ? () =>
                  h().onImportSceneImage?.(
                    event.id,
                    address.dialogueId,
                    beat.id,
                  )
              : undefined,
          onSceneImageUpdate: (assetId: string | undefined) =>
            h().apply(setBeatSceneImage(project, address, assetId)),
          onAuxiliaryPanelChange: handlersNow.onAuxiliaryPanelChange
            ? panelChange(node.id)
            : undefined,
          textCounter:
            node.data.kind === "speechBeat" && target > 0
              ? { target, unit: counter.unit }
              : undefined,
          counterPreference: {
            unit: counter.unit ?? "characters",
            target: counter.target ?? 120,
            eventOverride: override,
          },
          onCounterPreferenceUpdate: handlersNow.onCounterPreferenceUpdate
            ? (patch: { unit: CounterUnit } | { target: number }) =>
                h().onCounterPreferenceUpdate?.(patch)
            : undefined,
          narrativeConnector:
            nested && scope && handlersNow.onCreateConnectedNarrativeNode
              ? {
                  dialoguePresets: recentSpeakersFor(
                    input.nodes,
                    input.edges,
                    node.id,
                    project.canonRefs,
                    options,
                  ),
                  onConnect: (kind: ConnectorKind, preset?: RecentSpeaker) =>
                    h().onCreateConnectedNarrativeNode?.(
                      scope,
                      node.id,
                      kind,
                      placeBesideNode(input.nodes, node, defaultNodeSize(kind)),
                      undefined,
                      preset,
                    ),
                }
              : undefined,
        };
        break;
      }
    }
    if (Object.keys(extra).length === 0) return node;
    return {
      ...node,
      data: { ...node.data, details: { ...details, ...extra } },
    };
  });
}
