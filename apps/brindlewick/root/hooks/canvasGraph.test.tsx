// @vitest-environment jsdom
import { renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { normalizeProject } from "../../model/normalizeProject";
import type { StoryProject } from "../../model/project";
import { defaultStorySettings } from "../../settings/storySettings";
import { useCanvasGraph } from "./useCanvasGraph";

const event = (id: string) => ({
  id,
  name: id,
  type: "normal",
  text: { format: "plain", content: "" },
  transitions: [],
});

/** One sequence listing the given event ids; the first one opens it. */
const story = (ids: string[]): StoryProject =>
  normalizeProject({
    name: "Test",
    sequences: [{ id: "s1", name: "One", entryEventId: ids[0], eventIds: ids }],
    events: ids.map(event),
  });

const duplicates = (findings: readonly { code: string }[]) =>
  findings.filter((finding) => finding.code === "duplicate_id").length;

describe("the canvas graph and its findings", () => {
  it("follows each project with the findings of that project, once checked", async () => {
    const broken = story(["e1", "e1"]);
    const fixed = story(["e1", "e2"]);
    const { result, rerender } = renderHook(
      ({ project }) => useCanvasGraph(project, defaultStorySettings, "visual"),
      { initialProps: { project: broken } },
    );
    expect(result.current.graph.nodes.length).toBeGreaterThan(0);
    await waitFor(() => expect(duplicates(result.current.findings)).toBe(1));
    rerender({ project: fixed });
    // The graph is the new project's at once; the findings follow it, never stay with the old one.
    expect(
      result.current.graph.nodes.some((node) => node.id.includes("e2")),
    ).toBe(true);
    await waitFor(() => expect(duplicates(result.current.findings)).toBe(0));
  });
});
