// The main area's canvas slot: turns the root's state and its one commit path into the canvas view's
// props. Canvas rules hand back edits; this adapter commits them, shows refusals and moves the scope.
import {
  StoryCanvasView,
  type CanvasBackgroundSettings,
} from "../canvas/StoryCanvasView";
import type { CanvasGraph } from "../model/canvas/canvasGraphTypes";
import { setNodePosition } from "../model/canvas/canvasPositions";
import { showScope } from "../model/canvas/scopeNavigation";
import {
  CANVAS_COMMIT_LABEL,
  type CanvasEdit,
} from "../model/canvasRules/canvasEdit";
import { connectToNewEvent } from "../model/canvasRules/connectToNewEvent";
import type { EditSelection } from "../model/editResult";
import { createEvent } from "../model/editStructure";
import type { CanvasScope, StoryProject } from "../model/project";
import type { StorySelection } from "../model/storySelection";
import type { StoryFinding } from "../model/storyFinding";
import type { StoryChange } from "./storyCommits";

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
  readonly onSelect: (selection: StorySelection | undefined) => void;
  /** A node clicked once (or held) opens its inspector card. */
  readonly onOpenCanvasInspector?: (nodeId: string) => void;
  readonly onMessage: (message: string) => void;
  /** Shows another scope: a view change, neither committed nor saved; the next save carries it. */
  readonly onShowProject: (project: StoryProject) => void;
  readonly onToggleMinimap: () => void;
  readonly onLayerModeChange: (mode: "visual" | "logic") => void;
  readonly commitProjectChange: (
    label: string,
    change: StoryChange,
    selection?: StorySelection,
  ) => Promise<boolean>;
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
        onNavigateScope={navigate}
        onNodeDragStop={(node) =>
          void props.commitProjectChange(
            "Moved node",
            setNodePosition(project, node.id, node.position, scope),
          )
        }
        onToggleMinimap={props.onToggleMinimap}
        onLayerModeChange={props.onLayerModeChange}
        onCreateEvent={(category, position) =>
          commitOrRefuse(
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
                placeholderStory: false,
                snapToGrid: canvasBackground.snapToGrid,
                gridSize: canvasBackground.gridSize,
              },
            ),
          )
        }
      />
    </section>
  );
}
