// The main area's canvas slot: turns the root's state and its one commit path into the canvas view's
// props. Canvas rules hand back edits; this adapter commits them, shows refusals and moves the scope.
import {
  StoryCanvasView,
  type CanvasBackgroundSettings,
} from "../canvas/StoryCanvasView";
import type { CanvasFocusRequest } from "../model/canvas/canvasFocus";
import type {
  CanvasGraph,
  StoryCanvasNode,
} from "../model/canvas/canvasGraphTypes";
import {
  placeSelectedNode,
  setAuxiliaryPanel,
} from "../model/canvas/canvasPositions";
import { organizeGrid, organizeLine } from "../model/canvas/organize";
import { showScope } from "../model/canvas/scopeNavigation";
import {
  CANVAS_COMMIT_LABEL,
  type CanvasEdit,
} from "../model/canvasRules/canvasEdit";
import {
  addBoundaryEnd,
  createLinkedRouteDestination,
  linkRouteDestination,
  removeBoundaryEnd,
} from "../model/canvasRules/boundaryEnds";
import { connectToNewEvent } from "../model/canvasRules/connectToNewEvent";
import {
  detachDialogueMembers,
  dialogueGroupOf,
  dissolveCanvasDialogue,
  groupDialogueMembers,
} from "../model/canvasRules/dialogueGrouping";
import {
  createConnectedNarrativeNode,
  createNamedDialogue,
  dialogueNameSuggestion,
  PLACEHOLDER_NARRATIVE_NODES,
} from "../model/canvasRules/narrativeNodes";
import {
  moveCanvasNode,
  placeNodes,
  renameCanvasEdge,
  setScopeWorkspace,
  updateSpeechBeatCounter,
} from "../model/canvasRules/nodeEdits";
import { createDecision } from "../model/editDecisions";
import {
  createDialogueBeat,
  createDialogueStart,
  createEventBeat,
} from "../model/editDialogues";
import type { EditSelection, ProjectEditResult } from "../model/editResult";
import { deleteOrphanScriptBlock } from "../model/editScripts";
import {
  createEvent,
  createNestedEvent,
  removeBoundaryBinding,
  removeEventFromOwner,
} from "../model/editStructure";
import { sortTransitionsFrom } from "../model/editTransitions";
import { setLocalizedText } from "../model/localisation";
import type { Point } from "../model/editResult";
import type { CanvasScope, StoryProject } from "../model/project";
import type { StorySelection } from "../model/storySelection";
import type { StoryFinding } from "../model/storyFinding";
import type { AutoLayout } from "../model/canvas/autoLayout";
import { applyLayoutCommand } from "./layoutCommands";
import type { StoryChange } from "./storyCommits";
import { useDialoguePrompt } from "./useDialoguePrompt";

export interface StoryCanvasAreaProps {
  readonly project: StoryProject;
  readonly nodes: CanvasGraph["nodes"];
  readonly edges: CanvasGraph["edges"];
  readonly findings: readonly StoryFinding[];
  readonly selection: StorySelection | undefined;
  readonly canvasBackground: CanvasBackgroundSettings;
  readonly minimapOpen: boolean;
  readonly canvasLayerMode: "visual" | "logic";
  readonly keyboardActive: boolean;
  /** The universe's primary locale and its languages, for the text beat nodes show and edit. */
  readonly primaryLocale?: string;
  readonly locales?: readonly string[];
  readonly onSelect: (selection: StorySelection | undefined) => void;
  /** A node clicked once (or held) opens its inspector card. */
  readonly onOpenCanvasInspector?: (nodeId: string) => void;
  /** A beat's "Open script" (or a direction beat's double click) opens its event's script workspace. */
  readonly onOpenEventScript?: (node: StoryCanvasNode) => void;
  readonly onMessage: (message: string) => void;
  /** Shows another scope: a view change, neither committed nor saved; the next save carries it. */
  readonly onShowProject: (project: StoryProject) => void;
  readonly onToggleMinimap: () => void;
  readonly onLayerModeChange: (mode: "visual" | "logic") => void;
  /** The node "locate" asked the canvas to centre on. */
  readonly focusRequest?: CanvasFocusRequest;
  readonly commitProjectChange: (
    label: string,
    change: StoryChange,
    selection?: StorySelection,
  ) => Promise<boolean>;
  /** True while the workspace still shows the placeholder story made at open: nothing is added to it. */
  readonly placeholderStory?: boolean;
  /** The layout the settings choose for "Apply layout". */
  readonly canvasLayout?: AutoLayout;
  readonly onImportSceneImage?: (
    eventId: string,
    dialogueId: string | undefined,
    beatId: string,
  ) => void;
  readonly onImportEventCover?: (eventId: string) => void;
}

const canvasSelectionTypes = new Set<StorySelection["type"]>([
  "node",
  "edge",
  "canonSuggestion",
  "dataObject",
]);

// The canvas draws only its own kinds of selection; a file or explorer selection leaves it unselected.
const canvasSelection = (
  selection: StorySelection | undefined,
): EditSelection | undefined =>
  selection && canvasSelectionTypes.has(selection.type)
    ? { type: selection.type as EditSelection["type"], id: selection.id }
    : undefined;

export function StoryCanvasArea(props: StoryCanvasAreaProps) {
  const { project, canvasBackground } = props;
  const scope = project.canvas.activeScope;
  const commit = (edit: CanvasEdit) => {
    if (edit.clearSelection) props.onSelect(undefined);
    void props.commitProjectChange(edit.label ?? CANVAS_COMMIT_LABEL, edit);
  };
  const commitOrRefuse = (label: string, edit: CanvasEdit) => {
    if (edit.project === project) {
      if (edit.message) props.onMessage(edit.message);
      return;
    }
    commit({ ...edit, label: edit.label ?? label });
  };
  const primaryLocale =
    props.primaryLocale ??
    project.localizationCatalog?.primaryLocale ??
    navigator.language ??
    "en";
  const locales = props.locales ??
    project.localizationCatalog?.locales ?? [primaryLocale];
  const placeholderStory = props.placeholderStory ?? false;
  const grid = {
    snapToGrid: canvasBackground.snapToGrid,
    gridSize: canvasBackground.gridSize,
  };
  const context = { nodes: props.nodes, scope };
  const dialoguePrompt = useDialoguePrompt((request, name) =>
    request.kind === "createDialogue"
      ? commitOrRefuse(
          "Created dialogue",
          createNamedDialogue(project, context, {
            ...grid,
            scope: request.scope,
            name,
            position: request.position,
            connected: request.connected,
          }),
        )
      : commitOrRefuse(
          "Created dialogue",
          groupDialogueMembers(project, request.eventId, request.members, name),
        ),
  );
  const placed = (label: string, result: ProjectEditResult, at: Point) =>
    commitOrRefuse(label, placeSelectedNode(result, at, scope));
  // Nodes made from the create menu of a nested scope; dialogues and their prompt belong to the root.
  const createInside = (
    inside: CanvasScope,
    kind: string,
    position: Point,
    category?: string,
  ) => {
    const eventId = inside.kind === "dialogue" ? inside.eventId : inside.id;
    if (!eventId) return;
    if (placeholderStory)
      return props.onMessage(
        kind === "event"
          ? "Create an Orvanel Brindlewick story before adding nested events."
          : PLACEHOLDER_NARRATIVE_NODES,
      );
    if (kind === "dialogue")
      return dialoguePrompt.ask({
        kind: "createDialogue",
        initialValue: dialogueNameSuggestion(project, eventId),
        scope: inside,
        position,
      });
    const dialogueId = inside.kind === "dialogue" ? inside.id : undefined;
    if (kind === "event")
      return placed(
        "Created nested event",
        createNestedEvent(project, eventId, category, position),
        position,
      );
    if (kind === "decision")
      return placed(
        "Created decision",
        createDecision(project, eventId, dialogueId),
        position,
      );
    if (kind === "dialogueStart")
      return placed(
        CANVAS_COMMIT_LABEL,
        createDialogueStart(project, eventId, { kind: "canonRef", id: "" }),
        position,
      );
    if (kind === "speechBeat" || kind === "directionBeat") {
      const beat = kind === "speechBeat" ? "speech" : "direction";
      return placed(
        "Created dialogue beat",
        dialogueId
          ? createDialogueBeat(project, eventId, dialogueId, beat)
          : createEventBeat(project, eventId, beat),
        position,
      );
    }
  };
  // Locate: the scope that holds the finding's node, with that node selected.
  const locateFinding = (finding: StoryFinding) => {
    const { code, id, ref } = finding;
    if (code === "missing_event" && id) {
      const owner: CanvasScope = project.sequences.some(
        (sequence) => sequence.id === id,
      )
        ? { kind: "sequence", id }
        : { kind: "event", id };
      return navigate(owner, ref);
    }
    if (code === "invalid_boundary_binding" && id) {
      const holder = project.events.find((event) =>
        event.boundaryBindings.some((binding) => binding.id === id),
      );
      if (holder) return navigate({ kind: "event", id: holder.id });
    }
    if (code === "invalid_transition_order" && id) {
      const holder = project.events.find((event) =>
        event.transitions.some((transition) => transition.from === id),
      );
      if (holder) return navigate({ kind: "event", id: holder.id }, id);
    }
    if (code === "orphan_script_block" && ref)
      props.onSelect({ type: "node", id: ref });
  };
  const fixFinding = (finding: StoryFinding) => {
    const { code, id = "", ref = "" } = finding;
    if (code === "invalid_transition_order")
      return commitOrRefuse(
        CANVAS_COMMIT_LABEL,
        sortTransitionsFrom(project, id),
      );
    if (code === "orphan_script_block")
      return commitOrRefuse(
        "Saved structural change",
        deleteOrphanScriptBlock(project, ref),
      );
    if (code === "invalid_boundary_binding")
      return commitOrRefuse(
        CANVAS_COMMIT_LABEL,
        removeBoundaryBinding(project, id),
      );
    commitOrRefuse(CANVAS_COMMIT_LABEL, removeEventFromOwner(project, id, ref));
  };
  const navigate = (next: CanvasScope, selectNodeId?: string) => {
    const shown = showScope(project, next);
    if (shown !== project) props.onShowProject(shown);
    // A dialogue's node lives in its event's scope, so only sequences and events select themselves.
    const own = next.kind === "dialogue" ? undefined : next.id;
    const nodeId = selectNodeId ?? own;
    props.onSelect(nodeId ? { type: "node", id: nodeId } : undefined);
  };
  return (
    <section
      className="story-canvas-area"
      aria-label="Story canvas"
      data-edge-count={props.edges.length}
    >
      <StoryCanvasView
        project={project}
        nodes={props.nodes}
        edges={props.edges}
        findings={props.findings}
        selection={canvasSelection(props.selection)}
        activeScope={scope}
        canvasBackground={canvasBackground}
        minimapOpen={props.minimapOpen}
        canvasLayerMode={props.canvasLayerMode}
        keyboardActive={props.keyboardActive}
        commitProjectChange={commit}
        onMessage={props.onMessage}
        onCanvasSelect={props.onSelect}
        onOpenCanvasInspector={props.onOpenCanvasInspector}
        onOpenEventScript={props.onOpenEventScript}
        onNavigateScope={navigate}
        primaryLocale={primaryLocale}
        locales={locales}
        onNodeDragStop={(node) =>
          commitOrRefuse(
            "Moved node",
            moveCanvasNode(project, node, node.position, {
              scope,
              layer: props.canvasLayerMode,
              snapToGrid: canvasBackground.snapToGrid,
              gridSize: canvasBackground.gridSize,
            }),
          )
        }
        onCreateNarrativeNode={createInside}
        onCreateConnectedNarrativeNode={(
          inside,
          sourceNodeId,
          kind,
          position,
          sourceHandle,
          preset,
        ) => {
          const eventId =
            inside.kind === "dialogue" ? inside.eventId : inside.id;
          if (kind === "dialogue") {
            if (placeholderStory)
              return props.onMessage(PLACEHOLDER_NARRATIVE_NODES);
            if (eventId)
              dialoguePrompt.ask({
                kind: "createDialogue",
                initialValue: dialogueNameSuggestion(project, eventId),
                scope: inside,
                position,
                connected: { sourceNodeId, sourceHandle },
              });
            return;
          }
          commitOrRefuse(
            "Created connected narrative node",
            createConnectedNarrativeNode(project, context, {
              ...grid,
              scope: inside,
              sourceNodeId,
              sourceHandle,
              kind,
              position,
              placeholderStory,
              speaker: preset && {
                characterRef: preset.characterRef,
                characterVariantId: preset.characterVariantId,
              },
            }),
          );
        }}
        onGroupDialogueMembers={(ids) => {
          const group = dialogueGroupOf(props.nodes, ids);
          if ("refusal" in group) return props.onMessage(group.refusal);
          dialoguePrompt.ask({
            kind: "createDialogueFromSelection",
            initialValue: dialogueNameSuggestion(project, group.eventId),
            eventId: group.eventId,
            members: group.members,
          });
        }}
        onDetachDialogueMembers={(ids) =>
          commitOrRefuse(
            CANVAS_COMMIT_LABEL,
            detachDialogueMembers(project, context, ids),
          )
        }
        onDissolveDialogue={(eventId, dialogueId) =>
          commitOrRefuse(
            CANVAS_COMMIT_LABEL,
            dissolveCanvasDialogue(project, eventId, dialogueId),
          )
        }
        onCreateBoundaryEnd={(eventId) =>
          commitOrRefuse(
            "Added subcanvas End port",
            addBoundaryEnd(project, context, eventId, Date.now()),
          )
        }
        onDeleteBoundaryEnd={(eventId, slot) =>
          commitOrRefuse(
            "Removed subcanvas End port",
            removeBoundaryEnd(project, context, eventId, slot),
          )
        }
        onCreateBoundaryRoute={(eventId, target) =>
          commitOrRefuse(
            "Linked route destination",
            linkRouteDestination(project, eventId, target),
          )
        }
        onCreateBoundaryRouteEvent={(eventId) =>
          commitOrRefuse(
            "Created linked route destination",
            createLinkedRouteDestination(project, eventId, placeholderStory),
          )
        }
        onImportSceneImage={props.onImportSceneImage}
        onImportEventCover={props.onImportEventCover}
        onRenameEdge={(edgeId, label) =>
          commitOrRefuse(
            CANVAS_COMMIT_LABEL,
            renameCanvasEdge(project, edgeId, label),
          )
        }
        onApplyLayout={
          props.canvasLayout &&
          (() => {
            const layout = applyLayoutCommand(project, {
              canvasLayout: props.canvasLayout!,
              canvasBackground,
            });
            commitOrRefuse(layout.label, { project: layout.project });
          })
        }
        onLocateFinding={locateFinding}
        focusRequest={props.focusRequest}
        onFixFinding={fixFinding}
        onUpdateLocalizedText={(key, locale, text) =>
          commitOrRefuse(CANVAS_COMMIT_LABEL, {
            project: setLocalizedText(
              project,
              key,
              locale,
              text,
              primaryLocale,
            ),
          })
        }
        onAuxiliaryPanelChange={(nodeId, panel, open) =>
          commitOrRefuse(
            open ? "Expanded beat panel" : "Collapsed beat panel",
            {
              project: setAuxiliaryPanel(project, nodeId, panel, open, scope),
            },
          )
        }
        onWorkspaceBoundsChange={(inside, bounds, done) => {
          if (done)
            commitOrRefuse(
              "Resized subcanvas working area",
              setScopeWorkspace(project, inside, bounds),
            );
        }}
        onArrangeScopeNodes={(options) => {
          const grid = canvasBackground.gridSize;
          const positions =
            options.mode === "grid"
              ? organizeGrid(
                  props.nodes,
                  props.edges,
                  options.columns,
                  options.horizontalGapCells,
                  options.verticalGapCells,
                  grid,
                  options.selectedNodeIds,
                )
              : organizeLine(
                  props.nodes,
                  props.edges,
                  options.horizontalGapCells,
                  grid,
                  options.selectedNodeIds,
                );
          commitOrRefuse(
            CANVAS_COMMIT_LABEL,
            placeNodes(project, positions, scope),
          );
        }}
        onCounterPreferenceUpdate={(patch) =>
          commitOrRefuse(
            "Updated speech beat counter",
            updateSpeechBeatCounter(project, patch),
          )
        }
        onToggleMinimap={props.onToggleMinimap}
        onLayerModeChange={props.onLayerModeChange}
        onCreateEvent={(category, position) =>
          placeholderStory
            ? props.onMessage(
                "Create an Orvanel Brindlewick story before adding events.",
              )
            : commitOrRefuse(
                "Created event",
                createEvent(project, category, position),
              )
        }
        onCreateConnectedEvent={(source, category, position, sourceHandle) =>
          commitOrRefuse(
            "Created connected event",
            connectToNewEvent(
              project,
              { nodes: props.nodes, scope },
              {
                source,
                eventType: category,
                position,
                sourceHandle,
                placeholderStory,
                snapToGrid: canvasBackground.snapToGrid,
                gridSize: canvasBackground.gridSize,
              },
            ),
          )
        }
      />
      {dialoguePrompt.render()}
    </section>
  );
}
