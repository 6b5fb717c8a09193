import { describe, expect, it } from "vitest";
import { buildCanvasGraph } from "../canvas/buildCanvasGraph";
import { sampleProjectInput } from "../fixtures/sampleProject";
import { normalizeProject } from "../normalizeProject";
import type { CanvasScope } from "../project";
import { showNodeScope } from "./locateNode";

const sample = normalizeProject(sampleProjectInput);
const sequence: CanvasScope = { kind: "sequence", id: "sequence:act-1" };
const docks: CanvasScope = { kind: "event", id: "event:docks" };

describe("showNodeScope", () => {
  // Each row: the scope shown, the node located, and the scope shown afterwards.
  const cases: readonly {
    name: string;
    shown: CanvasScope;
    nodeId: string;
    then: CanvasScope;
  }[] = [
    {
      name: "a dialogue's beat opens the dialogue",
      shown: sequence,
      nodeId: "beat:event:docks:b6",
      then: { kind: "dialogue", id: "d1", eventId: "event:docks" },
    },
    {
      name: "an event's own beat opens the event",
      shown: sequence,
      nodeId: "beat:event:docks:b3",
      then: docks,
    },
    {
      name: "a decision's outcome opens the decision's event",
      shown: sequence,
      nodeId: "outcome:event:docks:c1:o1",
      then: docks,
    },
    {
      name: "a top-level event returns to its sequence",
      shown: docks,
      nodeId: "event:lighthouse",
      then: sequence,
    },
    {
      name: "a node drawn now keeps the scope",
      shown: docks,
      nodeId: "beat:event:docks:b1",
      then: docks,
    },
    {
      name: "an unknown node keeps the scope",
      shown: docks,
      nodeId: "beat:event:gone:b1",
      then: docks,
    },
  ];
  it.each(cases)("$name", ({ shown, nodeId, then }) => {
    const project = {
      ...sample,
      canvas: { ...sample.canvas, activeScope: shown },
    };
    const drawn = buildCanvasGraph(project, { scope: shown }).nodes;
    const next = showNodeScope(project, drawn, nodeId);
    expect(next.canvas.activeScope).toEqual(then);
    if (then === shown) expect(next).toBe(project);
  });
});
