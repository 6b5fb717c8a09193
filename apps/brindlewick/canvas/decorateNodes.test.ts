import { describe, expect, it } from "vitest";
import { buildCanvasGraph } from "../model/canvas/buildCanvasGraph";
import { setAuxiliaryPanel } from "../model/canvas/canvasPositions";
import { sampleProjectInput } from "../model/fixtures/sampleProject";
import { normalizeProject } from "../model/normalizeProject";
import type { CanvasScope, StoryProject } from "../model/project";
import { decorateNodes } from "./decorateNodes";

const sample = normalizeProject(sampleProjectInput);
const docks: CanvasScope = { kind: "event", id: "event:docks" };
const sequence: CanvasScope = { kind: "sequence", id: "sequence:act-1" };

function editorOf(
  project: StoryProject,
  scope: CanvasScope,
  nodeId: string,
  editor: string,
) {
  const nodes = decorateNodes({
    project,
    nodes: buildCanvasGraph(project, { scope }).nodes,
    edges: [],
    scope,
    locale: "en",
    primaryLocale: "en",
    locales: ["en"],
    paddingCells: 5,
    gridSize: 24,
    handlers: {
      current: {
        apply: () => undefined,
        onAuxiliaryPanelChange: () => undefined,
      },
    },
  });
  return nodes.find((node) => node.id === nodeId)!.data.details[
    editor
  ] as Record<string, unknown>;
}

describe("decorateNodes: a node's panels open where their toggles stored them", () => {
  // Each row: scope, node, panel toggled open, the editor and the flag that shows it.
  const cases = [
    {
      scope: docks,
      nodeId: "beat:event:docks:b1",
      panel: "sceneImage",
      editor: "quickEditor",
      flag: "sceneImageOpen",
    },
    {
      scope: docks,
      nodeId: "beat:event:docks:b1",
      panel: "directorNote",
      editor: "quickEditor",
      flag: "directorNoteOpen",
    },
    {
      scope: sequence,
      nodeId: "event:lighthouse",
      panel: "coverImage",
      editor: "eventEditor",
      flag: "coverImageOpen",
    },
    {
      scope: sequence,
      nodeId: "event:lighthouse",
      panel: "description",
      editor: "eventEditor",
      flag: "descriptionOpen",
    },
  ] as const;
  it.each(cases)(
    "$panel on $nodeId",
    ({ scope, nodeId, panel, editor, flag }) => {
      expect(editorOf(sample, scope, nodeId, editor)[flag]).toBe(false);
      const opened = setAuxiliaryPanel(sample, nodeId, panel, true, scope);
      expect(editorOf(opened, scope, nodeId, editor)[flag]).toBe(true);
      const closed = setAuxiliaryPanel(opened, nodeId, panel, false, scope);
      expect(editorOf(closed, scope, nodeId, editor)[flag]).toBe(false);
    },
  );
});
