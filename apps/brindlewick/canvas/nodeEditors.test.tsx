// @vitest-environment jsdom
import { cleanup, fireEvent, render } from "@testing-library/react";
import { ReactFlowProvider, type NodeProps } from "@xyflow/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { buildCanvasGraph } from "../model/canvas/buildCanvasGraph";
import type { StoryCanvasNode } from "../model/canvas/canvasGraphTypes";
import { sampleProjectInput } from "../model/fixtures/sampleProject";
import { normalizeProject } from "../model/normalizeProject";
import { counterText, fittedFontSize, placeholderForTarget } from "./beatText";
import type { SpeakerOptionView } from "./nodeEditors";
import { speakerCandidates } from "./speakerCandidates";
import { SpeakerSelector } from "./SpeakerSelector";
import { StoryNode } from "./StoryNode";
import { resizeBounds } from "./workspaceResize";

afterEach(cleanup);

const option = (
  id: string,
  label: string,
  kind: string,
): SpeakerOptionView => ({
  id,
  label,
  kind,
  variants: [],
});
const speakers = [
  option("lamp", "Lamp", "item"),
  option("mara", "Mara", "character"),
  option("ash", "Ash", "Character"),
  option("quay", "Quay", "place"),
  option("bag", "Bag", "inventory"),
];

describe("speaker candidates", () => {
  it.each([
    // search, present ids, the listed groups with their labels in order
    [
      "",
      ["mara", "lamp"],
      [
        ["Characters", ["Mara"]],
        ["Items", ["Lamp"]],
      ],
    ],
    ["", [], []],
    [
      "a",
      [],
      [
        ["Characters", ["Ash", "Mara"]],
        ["Items", ["Bag", "Lamp"]],
        ["Other entities", ["Quay"]],
      ],
    ],
    ["PLACE", [], [["Other entities", ["Quay"]]]],
    ["inventory", ["mara"], [["Items", ["Bag"]]]],
  ])("search %j with present %j", (search, present, groups) => {
    expect(
      speakerCandidates(speakers, present, search).map((group) => [
        group.group,
        group.options.map((entry) => entry.label),
      ]),
    ).toEqual(groups);
  });
});

describe("speech text", () => {
  it.each([
    ["  two  words ", "words", 4, "2 / 4 words", false],
    ["", "words", 4, "0 / 4 words", false],
    ["héllo", "characters", 4, "5 / 4 characters", true],
    ["😀😀", "characters", 2, "2 / 2 characters", false],
  ] as const)("%j in %s against %d", (text, unit, target, label, over) => {
    expect(counterText(text, { unit, target })).toEqual({ label, over });
  });

  it("stands in for the target with 'men' cut to characters or repeated as words", () => {
    expect(placeholderForTarget({ unit: "characters", target: 7 })).toBe(
      "menmenm",
    );
    expect(placeholderForTarget({ unit: "words", target: 3 })).toBe(
      "men men men",
    );
    expect(placeholderForTarget({ unit: "words", target: 0 })).toBeUndefined();
  });

  // A box that holds 600 "pixel-characters": a text fits while its length times the size stays within it.
  const fits = (text: string, size: number) => text.length * size <= 600;
  it.each([
    ["", undefined, 38],
    ["x".repeat(20), undefined, 30],
    ["x".repeat(20), "y".repeat(40), 15],
    ["x".repeat(1000), undefined, 12],
    ["", placeholderForTarget({ unit: "characters", target: 2000 }), 12],
  ])("case %#", (text, placeholder, size) => {
    expect(fittedFontSize(text, placeholder, fits)).toBe(size);
  });
});

describe("working area resize", () => {
  const start = { x: 0, y: 0, width: 1000, height: 600 };
  const content = { x: 100, y: 50, width: 800, height: 500 };
  it.each([
    ["se", 200, 100, undefined, { x: 0, y: 0, width: 1200, height: 700 }],
    ["se", -600, -600, undefined, { x: 0, y: 0, width: 720, height: 460 }],
    ["nw", 500, 500, undefined, { x: 280, y: 140, width: 720, height: 460 }],
    // The content rectangle stays covered: west edge stops at its left, east edge at its right.
    ["w", 300, 0, content, { x: 100, y: 0, width: 900, height: 600 }],
    ["e", -300, 0, content, { x: 0, y: 0, width: 900, height: 600 }],
    ["n", 0, -40, content, { x: 0, y: -40, width: 1000, height: 640 }],
    ["s", 0, -200, content, { x: 0, y: 0, width: 1000, height: 550 }],
  ] as const)("%s by (%d, %d)", (direction, dx, dy, min, expected) => {
    expect(resizeBounds(start, direction, dx, dy, min)).toEqual(expected);
  });
});

describe("speaker selector", () => {
  it("lists only present entities, picks the only match on Enter and ignores Enter with several", () => {
    const onChange = vi.fn();
    const onClose = vi.fn();
    const view = render(
      <SpeakerSelector
        options={speakers}
        presentEntityIds={["mara"]}
        onChange={onChange}
        onClose={onClose}
      />,
    );
    // The trigger's name carries the speaker it shows.
    const trigger = view.getByRole("button", { name: "Character: Narrator" });
    fireEvent.click(trigger);
    const names = () =>
      view.queryAllByRole("option").map((entry) => entry.textContent);
    expect(names()).toEqual(["Narrator", "Unknown speaker", "Maracharacter"]);
    const search = view.getByPlaceholderText("Search speaker…");
    fireEvent.change(search, { target: { value: "a" } });
    fireEvent.keyDown(search, { key: "Enter" });
    expect(onChange).not.toHaveBeenCalled();
    fireEvent.change(search, { target: { value: "zzz" } });
    expect(view.getByText('No speakers match "zzz"')).toBeTruthy();
    fireEvent.change(search, { target: { value: "lamp" } });
    fireEvent.keyDown(search, { key: "Enter" });
    expect(onChange).toHaveBeenCalledWith("lamp");
    expect(onClose).toHaveBeenCalled();
    expect(view.queryByRole("dialog")).toBeNull();
  });
});

const sample = normalizeProject(sampleProjectInput);
const docks = buildCanvasGraph(sample, {
  scope: { kind: "event", id: "event:docks" },
}).nodes;

function renderWith(
  id: string,
  details: Record<string, unknown>,
  selected = false,
) {
  const node = docks.find((candidate) => candidate.id === id)!;
  const props = {
    id: node.id,
    data: { ...node.data, details: { ...node.data.details, ...details } },
    selected,
    type: "story",
  } as unknown as NodeProps<StoryCanvasNode>;
  return render(
    <ReactFlowProvider>
      <StoryNode {...props} />
    </ReactFlowProvider>,
  );
}

describe("node editors", () => {
  const decisionId = docks.find((node) => node.data.kind === "decision")!.id;

  it("an incomplete editor leaves the read-only form", () => {
    const view = renderWith(decisionId, {
      decisionEditor: { optionStyle: "visibleText", onCreateOutcome: vi.fn() },
    });
    expect(view.queryByText("+ Add option")).toBeNull();
    expect(view.container.querySelector(".decision-style")?.textContent).toBe(
      "TEXT",
    );
  });

  it("the option popover sends every change of the visible text, and Escape closes it", () => {
    const onOutcomeUpdate = vi.fn();
    const view = renderWith(decisionId, {
      decisionEditor: {
        optionStyle: "visibleText",
        onOptionStyleUpdate: vi.fn(),
        onOutcomeUpdate,
        onCreateOutcome: vi.fn(),
        onDeleteOutcome: vi.fn(),
      },
    });
    const rows = view.container.querySelectorAll(".decision-option-text");
    fireEvent.click(rows[0]);
    const box = view.getByLabelText("Visible text for option A");
    expect(view.getByRole("dialog", { name: "Option A" })).toBeTruthy();
    fireEvent.change(box, { target: { value: "Run" } });
    fireEvent.change(box, { target: { value: "Run!" } });
    const [first] = onOutcomeUpdate.mock.calls;
    expect(first[1]).toEqual({ visibleText: "Run" });
    expect(onOutcomeUpdate).toHaveBeenLastCalledWith(first[0], {
      visibleText: "Run!",
    });
    fireEvent.keyDown(window, { key: "Escape" });
    expect(view.queryByRole("dialog", { name: "Option A" })).toBeNull();
  });

  it("the director note is committed on blur only when it changed", () => {
    const beatId = docks.find((node) => node.data.kind === "speechBeat")!.id;
    const onDirectorNoteUpdate = vi.fn();
    const editor = {
      primaryLocale: "en",
      languages: ["en"],
      speakerOptions: [],
      onTextUpdate: vi.fn(),
      directorNote: "Slow",
      directorNoteOpen: true,
      onDirectorNoteUpdate,
      onAuxiliaryPanelChange: vi.fn(),
    };
    const view = renderWith(beatId, { quickEditor: editor });
    expect(view.getByLabelText("Edit director note").textContent).toBe("✎");
    const note = view.getByPlaceholderText(
      "Add a note for direction, mood, timing…",
    );
    fireEvent.blur(note);
    expect(onDirectorNoteUpdate).not.toHaveBeenCalled();
    fireEvent.change(note, { target: { value: "Slower" } });
    fireEvent.blur(note);
    expect(onDirectorNoteUpdate).toHaveBeenCalledWith("Slower");
  });

  it("the counter's popover sends only finite maxima above zero", () => {
    const beatId = docks.find((node) => node.data.kind === "speechBeat")!.id;
    const onCounterPreferenceUpdate = vi.fn();
    const view = renderWith(beatId, {
      quickEditor: {
        primaryLocale: "en",
        languages: ["en"],
        speakerOptions: [],
        onTextUpdate: vi.fn(),
        values: { en: "one two three" },
        textCounter: { target: 2, unit: "words" },
        counterPreference: { unit: "words", target: 2, eventOverride: true },
        onCounterPreferenceUpdate,
      },
    });
    const counter = view.getByTitle(
      "Right-click to edit the maximum for this universe",
    );
    expect(counter.textContent).toBe("3 / 2 words");
    expect(counter.className).toContain("over");
    fireEvent.contextMenu(counter);
    view.getByText(
      "This event overrides the universe maximum; edit the event to change it.",
    );
    const maximum = view.getByLabelText("Maximum");
    fireEvent.change(maximum, { target: { value: "0" } });
    fireEvent.change(maximum, { target: { value: "12" } });
    expect(onCounterPreferenceUpdate.mock.calls).toEqual([[{ target: 12 }]]);
  });
});
