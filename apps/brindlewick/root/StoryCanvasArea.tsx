// The main area's canvas slot: what the root hands the canvas view. Until the view is mounted here it
// lists the nodes of the scope shown.
import type { CanvasGraph } from "../model/canvas/canvasGraphTypes";
import type { StoryProject } from "../model/project";
import type { StorySelection } from "../model/storySelection";
import type { StoryFinding } from "../model/storyFinding";
import type { StoryChange } from "./storyCommits";

export interface StoryCanvasAreaProps {
  readonly project: StoryProject;
  readonly nodes: CanvasGraph["nodes"];
  readonly edges: CanvasGraph["edges"];
  readonly findings: readonly StoryFinding[];
  readonly selection: StorySelection | undefined;
  readonly onSelect: (selection: StorySelection | undefined) => void;
  readonly commitProjectChange: (
    label: string,
    change: StoryChange,
    selection?: StorySelection,
  ) => Promise<boolean>;
}

export function StoryCanvasArea({
  nodes,
  edges,
  selection,
  onSelect,
}: StoryCanvasAreaProps) {
  return (
    <section
      className="story-canvas-area"
      aria-label="Story canvas"
      data-edge-count={edges.length}
    >
      <ul className="story-canvas-node-list">
        {nodes.map((node) => (
          <li key={node.id}>
            <button
              type="button"
              className={
                selection?.type === "node" && selection.id === node.id
                  ? "story-canvas-node selected"
                  : "story-canvas-node"
              }
              data-node-id={node.id}
              onClick={() => onSelect({ type: "node", id: node.id })}
            >
              {node.data.title || node.id}
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}
