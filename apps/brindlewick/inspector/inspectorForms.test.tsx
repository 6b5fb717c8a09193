// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import {
  act,
  cleanup,
  fireEvent,
  within,
  render,
  screen,
} from "@testing-library/react";
import { useState } from "react";
import {
  createCanonEditSuggestion,
  createDataObject,
} from "../model/editOperations";
import type { ProjectEditResult } from "../model/editResult";
import { sampleProjectInput } from "../model/fixtures/sampleProject";
import { normalizeProject } from "../model/normalizeProject";
import type { StoryCanvasEdge } from "../model/canvas/canvasGraphTypes";
import { nodeIds, type StoryProject } from "../model/project";
import { buildStoryFileSet } from "../model/storyFiles";
import type { StorySelection } from "../model/storySelection";
import { applyVesket } from "../model/vesketApply";
import { EventTabPreview } from "./EventTabPreview";
import {
  StoryInspectorForm,
  type StoryInspectorFormProps,
} from "./StoryInspectorForm";

afterEach(cleanup);

type Json = Record<string, any>; // parsed files: read field by field below

/** The sample story with a data class, a data object and a canon suggestion, so every form has something to edit. */
function fixture(): StoryProject {
  let project = normalizeProject({
    ...(sampleProjectInput as object),
    dataClasses: [
      {
        id: "class:Item",
        label: "Item",
        category: "items",
        roles: [],
        fields: [
          { name: "weight", type: "number", label: "Weight" },
          {
            name: "rarity",
            type: "select",
            label: "Rarity",
            options: ["common", "rare"],
            description: "How hard it is to find",
          },
        ],
      },
    ],
  } as never);
  // Items can be places too, so a beat can be set at one.
  project = {
    ...project,
    logicPropertyOverrides: [
      ...(project.logicPropertyOverrides ?? []),
      { propertyId: "type:item", source: "canon", location: true },
    ],
  };
  project = createDataObject(project, "class:Item").project;
  return createCanonEditSuggestion(project, "character:mara").project;
}

/** What one save writes: story.json and the record files, read back by what they hold. */
function written(project: StoryProject) {
  const set = buildStoryFileSet(
    project,
    ".orvanel/.brindlewick/stories/harbor",
  );
  if (!set.ok) throw new Error(set.message);
  const out = {
    story: {} as Json,
    sequences: {} as Json,
    events: {} as Json,
    branches: {} as Json,
  };
  for (const file of set.files) {
    if (!file.path.endsWith(".json")) continue;
    const json = JSON.parse(file.content) as Json;
    if (file.path.endsWith("/story.json")) out.story = json;
    else if (json.sequence) out.sequences[json.sequence.id] = json.sequence;
    else if (json.event) out.events[json.event.id] = json.event;
    else if (json.branch) out.branches[json.branch.id] = json.branch;
  }
  return out;
}

/** The form over a project that every commit replaces, as the root's commit path does. */
function renderForm(
  selection: StorySelection,
  canvasLayerMode: "visual" | "logic" = "visual",
  extra: Partial<StoryInspectorFormProps> = {},
  start: StoryProject = fixture(),
) {
  const state = { project: start, labels: [] as string[] };
  function Harness() {
    const [project, setProject] = useState(start);
    state.project = project;
    return (
      <StoryInspectorForm
        project={project}
        nodes={[]}
        edges={[]}
        selection={selection}
        canvasLayerMode={canvasLayerMode}
        primaryLocale="en"
        commitProjectChange={async (label, change) => {
          const result: ProjectEditResult =
            "sequences" in change ? { project: change } : change;
          if (result.project === project) return false;
          state.labels.push(label);
          setProject(normalizeProject(result.project));
          return true;
        }}
        onApplyVesket={(eventId, text) => {
          const result = applyVesket(project, eventId, text);
          if (result.errors.length === 0 && result.changed)
            setProject(result.project);
          return result;
        }}
        {...extra}
      />
    );
  }
  render(<Harness />);
  return state;
}

const typeInto = (label: string, value: string) =>
  fireEvent.change(screen.getByLabelText(label), { target: { value } });
/** Chooses an entry of a search picker: types the query, then clicks the result whose name matches. */
const pickFrom = (title: string, query: string, result: RegExp) => {
  fireEvent.change(screen.getByRole("searchbox", { name: title }), {
    target: { value: query },
  });
  fireEvent.click(screen.getByRole("option", { name: result }));
};

const DOCKS = "event:docks";
const beat = (id: string): StorySelection => ({
  type: "node",
  id: nodeIds.beat(DOCKS, id),
});
const decision: StorySelection = {
  type: "node",
  id: nodeIds.decision(DOCKS, "c1"),
};

describe("inspector form commits reach the written story", () => {
  const cases: {
    name: string;
    selection: StorySelection;
    open?: string;
    edit: () => void;
    label: string;
    read: (files: ReturnType<typeof written>) => unknown;
    expected: unknown;
  }[] = [
    {
      name: "sequence name",
      selection: { type: "node", id: "sequence:act-1" },
      edit: () => typeInto("Name", "Act One"),
      label: "Canvas updated",
      read: (files) => files.sequences["sequence:act-1"].name,
      expected: "Act One",
    },
    {
      name: "sequence entry event",
      selection: { type: "node", id: "sequence:act-1" },
      edit: () => typeInto("Entry Event", "event:lighthouse"),
      label: "Canvas updated",
      read: (files) => files.sequences["sequence:act-1"].entryEventId,
      expected: "event:lighthouse",
    },
    {
      name: "emptied branch description is removed",
      selection: { type: "node", id: "branch:shore" },
      edit: () => {
        typeInto("Description", "Along the water");
        typeInto("Description", "");
      },
      label: "Canvas updated",
      read: (files) => "description" in files.branches["branch:shore"],
      expected: false,
    },
    {
      name: "event description",
      selection: { type: "node", id: DOCKS },
      edit: () => typeInto("Description", "Night at the docks"),
      label: "Canvas updated",
      read: (files) => files.events[DOCKS].description,
      expected: "Night at the docks",
    },
    {
      name: "decision hidden when unavailable",
      selection: decision,
      edit: () => typeInto("When unavailable", "hidden"),
      label: "Canvas updated",
      read: (files) => files.events[DOCKS].decisions[0].unavailableBehavior,
      expected: "hidden",
    },
    {
      name: "decision lock text",
      selection: decision,
      edit: () => typeInto("Public lock text", "Needs a key"),
      label: "Canvas updated",
      read: (files) => files.events[DOCKS].decisions[0].lockText,
      expected: { format: "plain", content: "Needs a key" },
    },
    {
      name: "option visible text",
      selection: decision,
      open: "Choices",
      edit: () =>
        fireEvent.change(screen.getAllByLabelText("Visible text")[1], {
          target: { value: "Wait here" },
        }),
      label: "Canvas updated",
      read: (files) => files.events[DOCKS].decisions[0].outcomes[1].visibleText,
      expected: "Wait here",
    },
    {
      name: "director note",
      selection: beat("b1"),
      edit: () => typeInto("Director note", "Quietly"),
      label: "Canvas updated",
      read: (files) => files.events[DOCKS].dialogueBeats[0].directorNote,
      expected: "Quietly",
    },
    {
      name: "a beat's location override, among the location entities",
      selection: beat("b1"),
      edit: () => {
        const offered = [
          ...(screen.getByLabelText("Location override") as HTMLSelectElement)
            .options,
        ].map((option) => option.textContent);
        expect(offered).toEqual(["Use event location", "Lantern · item"]);
        typeInto("Location override", "item:lantern");
      },
      label: "Canvas updated",
      read: (files) => files.events[DOCKS].dialogueBeats[0].locationRef,
      expected: "item:lantern",
    },
    {
      name: "speech text in the primary locale",
      selection: beat("b1"),
      edit: () => typeInto("Dialogue text", "All dark."),
      label: "Canvas updated",
      read: (files) => files.story.scriptDocuments[0].blocks[0].content,
      expected: "All dark.",
    },
    {
      name: "event canon context chosen by search",
      selection: { type: "node", id: DOCKS },
      open: "Connections",
      edit: () => pickFrom("Canon context", "items/", /Lantern/),
      label: "Canvas updated",
      read: (files) => files.events[DOCKS].canonRefs,
      expected: ["character:mara", "item:lantern"],
    },
    {
      name: "an emptied canon context is stored as absent",
      selection: { type: "node", id: DOCKS },
      open: "Connections",
      edit: () =>
        fireEvent.click(
          within(
            screen.getByRole("region", { name: "Canon context" }),
          ).getByRole("button", { name: "Remove canon ref" }),
        ),
      label: "Canvas updated",
      read: (files) => "canonRefs" in files.events[DOCKS],
      expected: false,
    },
    {
      name: "a connected event gets a graph transition",
      selection: { type: "node", id: DOCKS },
      open: "Connections",
      edit: () => {
        fireEvent.change(
          screen.getByRole("searchbox", { name: "Connected events" }),
          { target: { value: "light" } },
        );
        fireEvent.click(screen.getByRole("button", { name: /Lighthouse/ }));
      },
      label: "Canvas updated",
      read: (files) =>
        files.events[DOCKS].transitions
          .filter(
            (transition: Json) =>
              transition.from === DOCKS && transition.to === "event:lighthouse",
          )
          .map(({ id, from, to, source }: Json) => ({ id, from, to, source })),
      expected: [
        {
          id: `transition:${DOCKS}:event:lighthouse`,
          from: DOCKS,
          to: "event:lighthouse",
          source: "graph",
        },
      ],
    },
    {
      name: "the event's branch chosen in its picker",
      selection: { type: "node", id: DOCKS },
      open: "Connections",
      edit: () =>
        fireEvent.click(
          within(
            screen.getByText("Branch", { selector: ".reference-picker-label" })
              .parentElement!,
          ).getByRole("button", { name: /^Remove/ }),
        ),
      label: "Updated event branch",
      read: (files) => files.events[DOCKS].branchRef ?? null,
      expected: null,
    },
    {
      name: "outcome required canon refs",
      selection: { type: "node", id: nodeIds.outcome(DOCKS, "c1", "o1") },
      edit: () => pickFrom("Required Canon Refs", "mara", /Mara/),
      label: "Canvas updated",
      read: (files) =>
        files.events[DOCKS].decisions[0].outcomes[0].requiredCanonRefs,
      expected: ["character:mara"],
    },
    {
      name: "data object canon refs",
      selection: { type: "dataObject", id: "data:item:item" },
      edit: () => pickFrom("Canon Refs", "lantern", /Lantern/),
      label: "Saved structural change",
      read: (files) => files.story.projectDataObjects[0].canonRefs,
      expected: ["item:lantern"],
    },
    {
      name: "data object tags",
      selection: { type: "dataObject", id: "data:item:item" },
      edit: () => typeInto("Tags", " rare, , heavy "),
      label: "Saved structural change",
      read: (files) => files.story.projectDataObjects[0].tags,
      expected: ["rare", "heavy"],
    },
    {
      name: "data object number field",
      selection: { type: "dataObject", id: "data:item:item" },
      edit: () => typeInto("Weight", "12"),
      label: "Saved structural change",
      read: (files) => files.story.projectDataObjects[0].fields.weight,
      expected: 12,
    },
    {
      name: "data object select field, with its description",
      selection: { type: "dataObject", id: "data:item:item" },
      edit: () => {
        expect(screen.getByText("How hard it is to find")).toBeTruthy();
        typeInto("Rarity", "rare");
      },
      label: "Saved structural change",
      read: (files) => files.story.projectDataObjects[0].fields.rarity,
      expected: "rare",
    },
    {
      name: "canon suggestion status",
      selection: {
        type: "canonSuggestion",
        id: fixture().canonEditSuggestions[0].id,
      },
      edit: () => typeInto("Status", "proposed"),
      label: "Saved structural change",
      read: (files) => files.story.canonEditSuggestions[0].status,
      expected: "proposed",
    },
  ];

  it.each(cases)(
    "$name",
    ({ selection, open, edit, label, read, expected }) => {
      const state = renderForm(selection);
      if (open) fireEvent.click(screen.getByRole("button", { name: open }));
      const before = read(written(state.project));
      act(edit);
      expect(before).not.toEqual(expected);
      expect(read(written(state.project))).toEqual(expected);
      expect(state.labels.at(-1)).toBe(label);
    },
  );
});

describe("speech beat form", () => {
  it("typing under the Spanish pill changes only the Spanish text", () => {
    const start = fixture();
    const withSpanish = {
      ...start,
      localizationCatalog: {
        primaryLocale: "en",
        locales: ["en", "es"],
        entries: {},
      },
    };
    const commits: StoryProject[] = [];
    render(
      <StoryInspectorForm
        project={withSpanish}
        nodes={[]}
        edges={[]}
        selection={beat("b1")}
        canvasLayerMode="visual"
        primaryLocale="en"
        commitProjectChange={async (_label, change) => {
          commits.push("sequences" in change ? change : change.project);
          return true;
        }}
        onApplyVesket={() => ({ errors: [], warnings: [] })}
      />,
    );
    fireEvent.click(screen.getByRole("button", { name: "ES" }));
    typeInto("Dialogue text", "Todo a oscuras.");
    const block = commits[0].scriptDocuments[0].blocks[0];
    expect(block.content).toBe("The lights are out: all of them.");
    expect(block.translations).toEqual({ es: "Todo a oscuras." });
  });

  it("choosing a speaker who is not present adds them to the event", () => {
    const state = renderForm(beat("b3"));
    pickFrom("Speaker", "lantern", /Lantern.*add to event/);
    const docks = written(state.project).events[DOCKS];
    expect(docks.presentEntityRefs).toContain("item:lantern");
    expect(
      written(state.project).story.scriptDocuments[0].blocks[2].characterRef,
    ).toBe("item:lantern");
    expect(state.labels).toEqual(["Updated speech beat"]);
  });
});

describe("layers", () => {
  it.each([
    ["a dialogue", nodeIds.dialogue(DOCKS, "d1")],
    ["a decision", nodeIds.decision(DOCKS, "c1")],
    ["a speech beat", nodeIds.beat(DOCKS, "b1")],
  ])("%s shows its Logic placeholder in the logic layer only", (_name, id) => {
    renderForm({ type: "node", id });
    expect(screen.queryByRole("button", { name: "Logic" })).toBeNull();
    cleanup();
    renderForm({ type: "node", id }, "logic");
    fireEvent.click(screen.getByRole("button", { name: "Logic" }));
    expect(screen.getByText("In Development")).toBeTruthy();
  });

  it("shows no Conditions, Consequences or Logic tabs in the visual layer", () => {
    renderForm({ type: "node", id: DOCKS });
    expect(screen.queryByRole("button", { name: "Conditions" })).toBeNull();
    cleanup();
    renderForm({ type: "node", id: DOCKS }, "logic");
    expect(screen.getByRole("button", { name: "Conditions" })).toBeTruthy();
  });

  it("the event's Path tab applies vesket text to the event", async () => {
    const state = renderForm({ type: "node", id: DOCKS });
    fireEvent.click(screen.getByRole("button", { name: "Path" }));
    fireEvent.click(screen.getByRole("tab", { name: "Source" }));
    const field = screen.getByLabelText("Path script") as HTMLTextAreaElement;
    fireEvent.change(field, {
      target: { value: field.value.replace("Where now?", "Which way?") },
    });
    await act(async () =>
      fireEvent.click(screen.getByRole("button", { name: "Apply" })),
    );
    expect(written(state.project).events[DOCKS].decisions[0].name).toBe(
      "Which way?",
    );
  });
});

describe("logic gate form", () => {
  const B2 = nodeIds.beat(DOCKS, "b2");
  function gateProject(): StoryProject {
    const project = fixture();
    return {
      ...project,
      events: project.events.map((event) =>
        event.id === DOCKS
          ? {
              ...event,
              transitions: [
                ...event.transitions,
                {
                  id: "tr-alt",
                  from: B2,
                  to: "event:lighthouse",
                  order: 1,
                  mode: "conditional" as const,
                  source: "script",
                },
                {
                  id: "tr-else",
                  from: B2,
                  to: "event:lighthouse",
                  order: 0,
                  mode: "fallback" as const,
                  source: "script",
                },
              ],
            }
          : event,
      ),
    };
  }
  const gate = {
    id: "gate",
    type: "story",
    position: { x: 0, y: 0 },
    data: {
      kind: "routeGate",
      title: "Conditions",
      subtitle: "",
      storyObjectId: "gate",
      badges: [],
      infoBadges: [],
      details: { routeSourceId: B2, eventId: DOCKS },
    },
  } as const;
  const target = (id: string, title: string) => ({
    ...gate,
    id,
    data: {
      ...gate.data,
      kind: "event" as const,
      title,
      storyObjectId: id,
      details: {},
    },
  });

  it("shows IF and ELSE tabs; an entered order of 0 is stored as 0 and shown as 1", () => {
    let project = gateProject();
    const rerenders: (() => void)[] = [];
    const view = () => (
      <StoryInspectorForm
        project={project}
        nodes={[
          gate,
          target("event:lighthouse", "Lighthouse"),
          target(nodeIds.decision(DOCKS, "c1"), "Where now?"),
        ]}
        edges={[]}
        selection={{ type: "node", id: "gate" }}
        canvasLayerMode="logic"
        primaryLocale="en"
        commitProjectChange={async (_label, change) => {
          project = normalizeProject(
            "sequences" in change ? change : change.project,
          );
          rerenders.forEach((run) => run());
          return true;
        }}
        onApplyVesket={() => ({ errors: [], warnings: [] })}
      />
    );
    const { rerender } = render(view());
    rerenders.push(() => rerender(view()));
    expect(screen.getAllByRole("tab").map((tab) => tab.textContent)).toEqual([
      "IF 1",
      "IF 2",
      "ELSE",
    ]);
    fireEvent.click(screen.getByRole("tab", { name: "IF 1" }));
    const storedOrder = () =>
      project.events
        .find((event) => event.id === DOCKS)
        ?.transitions.find((transition) => transition.id === "tr3")?.order;
    fireEvent.change(screen.getByLabelText("Order"), {
      target: { value: "0" },
    });
    expect(storedOrder()).toBe(0);
    fireEvent.blur(screen.getByLabelText("Order"));
    expect((screen.getByLabelText("Order") as HTMLInputElement).value).toBe(
      "1",
    );
    fireEvent.click(screen.getByRole("tab", { name: "ELSE" }));
    expect(
      screen.getByText("Runs when no preceding IF route matches."),
    ).toBeTruthy();
    expect(screen.queryByLabelText("Order")).toBeNull();
  });
  it("keeps editing the same route while its order moves it past another IF route", () => {
    let project = gateProject();
    const rerenders: (() => void)[] = [];
    const view = () => (
      <StoryInspectorForm
        project={project}
        nodes={[gate, target("event:lighthouse", "Lighthouse")]}
        edges={[]}
        selection={{ type: "node", id: "gate" }}
        canvasLayerMode="logic"
        primaryLocale="en"
        commitProjectChange={async (_label, change) => {
          project = normalizeProject(
            "sequences" in change ? change : change.project,
          );
          rerenders.forEach((run) => run());
          return true;
        }}
        onApplyVesket={() => ({ errors: [], warnings: [] })}
      />
    );
    const { rerender } = render(view());
    rerenders.push(() => rerender(view()));
    const routes = () =>
      project.events
        .find((event) => event.id === DOCKS)
        ?.transitions.filter((transition) => transition.from === B2)
        .map((transition) => [transition.id, transition.order]);
    const order = screen.getByLabelText("Order");
    fireEvent.focus(order);
    // Two steps of the number field's arrow: both belong to the first route.
    fireEvent.change(order, { target: { value: "2" } });
    fireEvent.change(order, { target: { value: "3" } });
    expect(routes()).toEqual([
      ["tr-alt", 0],
      ["tr3", 1],
      ["tr-else", 2],
    ]);
    fireEvent.blur(order);
    expect((screen.getByLabelText("Order") as HTMLInputElement).value).toBe(
      "2",
    );
    expect(
      screen.getByRole("tab", { name: "IF 2" }).getAttribute("aria-selected"),
    ).toBe("true");
  });
});

describe("event connections", () => {
  /** Docks already leads to the lighthouse through a transition that carries a label. */
  const connected = (label?: string) => {
    const project = fixture();
    return normalizeProject({
      ...project,
      events: project.events.map((event) =>
        event.id === DOCKS
          ? {
              ...event,
              transitions: [
                ...event.transitions,
                {
                  id: "tr-docks-light",
                  from: DOCKS,
                  to: "event:lighthouse",
                  order: 0,
                  mode: "conditional" as const,
                  ...(label ? { label } : {}),
                },
              ],
            }
          : event,
      ),
    });
  };
  const removeLighthouse = () =>
    fireEvent.click(
      screen.getByRole("button", { name: "Remove Lighthouse: Top" }),
    );
  const docksTransitions = (project: StoryProject) =>
    written(project).events[DOCKS].transitions.map(
      (transition: Json) => transition.id,
    );

  it.each([
    ["a declined question keeps the transition", "To the light", false, true],
    ["an accepted question drops it", "To the light", true, false],
    ["a plain transition goes without asking", undefined, false, false],
  ])("%s", async (_name, label, answer, kept) => {
    const asked: string[] = [];
    const state = renderForm(
      { type: "node", id: DOCKS },
      "visual",
      {
        confirm: async (message) => {
          asked.push(message);
          return answer;
        },
      },
      connected(label),
    );
    fireEvent.click(screen.getByRole("button", { name: "Connections" }));
    await act(async () => removeLighthouse());
    expect(asked).toEqual(
      label
        ? [
            "Removing this event connection will also remove its configured transition. Continue?",
          ]
        : [],
    );
    const ids = docksTransitions(state.project);
    expect(ids.includes("tr-docks-light")).toBe(kept);
    // The event's inner path and its outcome's route to the lighthouse are never connections.
    expect(ids).toEqual(expect.arrayContaining(["tr1", "tr4", "tr9"]));
  });
});

describe("search pickers", () => {
  it("a speaker search finds entities by any canon field, those present first, and marks who must be added", () => {
    renderForm(beat("b3"));
    fireEvent.change(screen.getByRole("searchbox", { name: "Speaker" }), {
      target: { value: "md" },
    });
    // "md" is in both source paths; Mara is present in the event, the lantern is not.
    expect(
      within(screen.getByRole("region", { name: "Speaker" }))
        .getAllByRole("option")
        .map((option) => option.textContent),
    ).toEqual([
      "Maracharacter · ✓ present in event",
      "Lanternitem · add to event",
    ]);
    fireEvent.change(screen.getByRole("searchbox", { name: "Speaker" }), {
      target: { value: "the pilot" },
    });
    expect(
      within(screen.getByRole("region", { name: "Speaker" })).getAllByRole(
        "option",
      ),
    ).toHaveLength(1);
    fireEvent.change(screen.getByRole("searchbox", { name: "Speaker" }), {
      target: { value: "nobody" },
    });
    expect(screen.getByText("No entities found.")).toBeTruthy();
  });

  it("a canon reference already chosen is offered but cannot be chosen twice", () => {
    renderForm({ type: "node", id: DOCKS });
    fireEvent.click(screen.getByRole("button", { name: "Connections" }));
    fireEvent.change(screen.getByRole("searchbox", { name: "Canon context" }), {
      target: { value: "a" },
    });
    const mara = screen.getByRole("option", { name: /Mara/ });
    expect((mara as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(screen.getByRole("searchbox", { name: "Canon context" }), {
      target: { value: "zzz" },
    });
    expect(screen.getByText("No canon refs found.")).toBeTruthy();
  });

  it("a canon reference dropped from the canon panels joins the list", () => {
    const state = renderForm({ type: "node", id: DOCKS });
    fireEvent.click(screen.getByRole("button", { name: "Connections" }));
    const data: Record<string, string> = {
      "application/x-brindlewick-canon-ref": "item:lantern",
    };
    fireEvent.drop(screen.getByRole("region", { name: "Canon context" }), {
      dataTransfer: { getData: (type: string) => data[type] ?? "" },
    });
    expect(written(state.project).events[DOCKS].canonRefs).toEqual([
      "character:mara",
      "item:lantern",
    ]);
  });

  it("the canon context list previews a reference and suggests an edit from the event", async () => {
    const selected: StorySelection[] = [];
    const state = renderForm({ type: "node", id: DOCKS }, "visual", {
      onSelect: (selection) => selected.push(selection),
    });
    fireEvent.click(screen.getByRole("button", { name: "Connections" }));
    const list = screen.getByRole("region", { name: "Halvenmoor Context" });
    expect(list.textContent).toContain("character - Characters/Mara.md");
    fireEvent.click(
      within(list).getByRole("button", { name: "Preview Canon" }),
    );
    expect(selected).toEqual([{ type: "canon", id: "character:mara" }]);
    await act(async () =>
      fireEvent.click(
        within(list).getByRole("button", { name: "Suggest Edit" }),
      ),
    );
    const suggestions = written(state.project).story.canonEditSuggestions;
    expect(suggestions.at(-1)).toMatchObject({
      canonRefId: "character:mara",
      sourceEventId: DOCKS,
    });
  });
});

describe("canon reference form", () => {
  /** A lantern that belongs to Mara, lost its identity, and has a picture declared by the notes' schema. */
  const withCanon = () => {
    const project = fixture();
    return normalizeProject({
      ...project,
      canonRefs: project.canonRefs.map((ref) =>
        ref.id === "item:lantern"
          ? {
              ...ref,
              parentId: "character:mara",
              source: "halvenmoor",
              missingIdentity: true,
              identityWarning: "No id in front matter.",
              frontmatter: { picture: "Images/lantern.png" },
            }
          : ref,
      ),
    });
  };
  const propertiesConfig = {
    version: "3.0",
    customFields: {
      definitions: [{ id: "picture", label: "Picture", type: "image" }],
    },
  };

  it("shows its parent, path, identity and declared images read-only", () => {
    renderForm(
      { type: "canon", id: "item:lantern" },
      "visual",
      { propertiesConfig },
      withCanon(),
    );
    const tags = screen.getByLabelText("Canon classification");
    expect(tags.textContent).toContain("Child of Mara");
    const readOnly = (label: string) =>
      screen.getByText(label, { selector: ".inspector-readonly > span" })
        .nextElementSibling?.textContent;
    expect(readOnly("Source")).toBe("halvenmoor");
    expect(readOnly("Canon Path")).toBe("Items/Lantern.md");
    expect(readOnly("Identity")).toBe("No id in front matter.");
    const images = screen.getByRole("region", { name: "Images" });
    expect(images.textContent).toContain("Picture");
    expect(images.textContent).toContain("Images/lantern.png");
  });

  it("a reference without a path or source says so, and a whole identity shows no warning", () => {
    const project = fixture();
    renderForm(
      { type: "canon", id: "item:lantern" },
      "visual",
      {},
      normalizeProject({
        ...project,
        canonRefs: project.canonRefs.map((ref) =>
          ref.id === "item:lantern"
            ? { id: ref.id, kind: ref.kind, label: ref.label }
            : ref,
        ),
      }),
    );
    const readOnly = (label: string) =>
      screen.getByText(label, { selector: ".inspector-readonly > span" })
        .nextElementSibling?.textContent;
    expect(readOnly("Source")).toBe("unknown");
    expect(readOnly("Canon Path")).toBe("none");
    expect(screen.queryByText("Identity")).toBeNull();
    expect(screen.queryByRole("region", { name: "Images" })).toBeNull();
  });

  it("a suggestion in its list opens on click", async () => {
    const selected: StorySelection[] = [];
    renderForm({ type: "canon", id: "character:mara" }, "visual", {
      onSelect: (selection) => selected.push(selection),
    });
    fireEvent.click(
      screen.getByRole("button", { name: /Suggestion for Mara/ }),
    );
    expect(selected).toEqual([
      { type: "canonSuggestion", id: fixture().canonEditSuggestions[0].id },
    ]);
    expect(
      screen.getByRole("button", { name: /Suggestion for Mara/ }).className,
    ).toContain("active");
  });
});

describe("edge form", () => {
  const edge = (id: string, label = ""): StoryCanvasEdge => ({
    id,
    source: "a",
    target: "b",
    data: { kind: "transition", label },
  });
  it.each([
    {
      name: "a transition's label is stored on the transition",
      id: "edge:transition:tr4",
      read: (files: ReturnType<typeof written>) =>
        files.events[DOCKS].transitions.find(
          (transition: Json) => transition.id === "tr4",
        ).label,
    },
    {
      name: "an entry edge labels its sequence's entry",
      id: "edge:entry:start:sequence:act-1:event:docks",
      read: (files: ReturnType<typeof written>) =>
        files.sequences["sequence:act-1"].entryLabel,
    },
  ])("$name", ({ id, read }) => {
    const state = renderForm({ type: "edge", id }, "visual", {
      edges: [edge(id)],
    });
    act(() => typeInto("Label", "Onward"));
    expect(read(written(state.project))).toBe("Onward");
    expect(state.labels).toEqual(["Canvas updated"]);
  });

  it("a transition's label goes through its event's own edit path", () => {
    const events: string[] = [];
    renderForm({ type: "edge", id: "edge:transition:tr4" }, "visual", {
      edges: [edge("edge:transition:tr4", "Old")],
      commitEventEdit: async (eventId) => {
        events.push(eventId);
        return true;
      },
    });
    expect((screen.getByLabelText("Label") as HTMLInputElement).value).toBe(
      "Old",
    );
    act(() => typeInto("Label", "Onward"));
    expect(events).toEqual([DOCKS]);
  });

  it("an edge that is no transition stores nothing", () => {
    const state = renderForm(
      { type: "edge", id: "edge:contains:x" },
      "visual",
      {
        edges: [edge("edge:contains:x")],
      },
    );
    act(() => typeInto("Label", "Onward"));
    expect(state.labels).toEqual([]);
  });
});

describe("event preview card", () => {
  it("names the event with its kind, branch and what it holds, its description cut short", () => {
    const project = fixture();
    const long = `A   long\n\nnight ${"by the water ".repeat(20)}`;
    const withText = normalizeProject({
      ...project,
      events: project.events.map((event) =>
        event.id === DOCKS ? { ...event, description: long } : event,
      ),
    });
    const { container } = render(
      <EventTabPreview project={withText} eventId={DOCKS} />,
    );
    const card = container.querySelector(".event-inspector-tab-preview")!;
    const text = card.querySelector("p")!.textContent!;
    expect(text.startsWith("A long night by the water")).toBe(true);
    expect(text).toHaveLength(120);
    // One dialogue and the event's four own beats; the dialogue's beats are inside it.
    expect(
      [...card.querySelectorAll(".event-preview-counts dd")].map(
        (count) => count.textContent,
      ),
    ).toEqual(["1", "2", "5"]);
    expect(card.textContent).toContain("Shore");
  });

  it("compact, it leaves out the description and the counts", () => {
    const { container } = render(
      <EventTabPreview
        project={fixture()}
        eventId="event:lighthouse"
        compact
      />,
    );
    const card = container.querySelector(".event-inspector-tab-preview")!;
    expect(card.className).toContain("compact");
    expect(card.querySelector("p, .event-preview-counts")).toBeNull();
    expect(card.textContent).toContain("Lighthouse: Top");
  });

  it("an event without a description says so", () => {
    render(<EventTabPreview project={fixture()} eventId="event:lighthouse" />);
    expect(screen.getByText("No description yet.")).toBeTruthy();
  });
});
