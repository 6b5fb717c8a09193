// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import {
  cleanup,
  fireEvent,
  render,
  screen,
  within,
} from "@testing-library/react";
import { useState } from "react";
import { logicProjectInput } from "../model/fixtures/logicProject";
import type { Conditions, Consequence } from "../model/logic";
import { normalizeProject } from "../model/normalizeProject";
import type { StoryProject } from "../model/project";
import { ThenComposer } from "./ThenComposer";
import { WhenComposer } from "./WhenComposer";

afterEach(cleanup);

const project = normalizeProject(logicProjectInput);
const lantern = {
  kind: "entity",
  entityId: "item:lantern",
  source: "canon",
} as const;
const gold = { kind: "variable", variableId: "variable:gold" } as const;
const clues = { kind: "variable", variableId: "variable:clues" } as const;
const docks = {
  kind: "progress",
  targetType: "event",
  targetId: "event:docks",
} as const;

/** Renders a composer that keeps what it reports, as the inspector does, and returns the reports. */
function renderWhen(
  initial: Conditions | undefined,
  storyProject: StoryProject = project,
) {
  const changes: (Conditions | undefined)[] = [];
  function Harness() {
    const [value, setValue] = useState(initial);
    return (
      <WhenComposer
        project={storyProject}
        value={value}
        onChange={(next) => {
          changes.push(next);
          setValue(next);
        }}
      />
    );
  }
  render(<Harness />);
  return changes;
}

function renderThen(
  initial: Consequence[],
  storyProject: StoryProject = project,
) {
  const changes: Consequence[][] = [];
  function Harness() {
    const [value, setValue] = useState(initial);
    return (
      <ThenComposer
        project={storyProject}
        value={value}
        onChange={(next) => {
          changes.push(next);
          setValue(next);
        }}
      />
    );
  }
  render(<Harness />);
  return changes;
}

const choose = (label: string, value: string) =>
  fireEvent.change(screen.getByLabelText(label), { target: { value } });
const type = (value: string) =>
  fireEvent.change(screen.getByLabelText("Logic value"), { target: { value } });

describe("WhenComposer rows", () => {
  it.each([
    [
      "grantable",
      { type: "state", subject: lantern, stateId: "owned", operator: "has" },
      () => choose("Grantable condition action", "missing"),
      { operator: "missing" },
    ],
    [
      "variable",
      { type: "value", subject: gold, operator: "==", value: 0 },
      () => {
        choose("Variable condition action", ">=");
        type("3");
      },
      { operator: ">=", value: 3 },
    ],
    [
      "visited",
      { type: "visited", subject: docks, operator: "has" },
      () => {
        choose("Visited event", "event:tower");
        choose("Visited condition action", "missing");
      },
      { subject: { targetId: "event:tower" }, operator: "missing" },
    ],
    [
      "entity property",
      {
        type: "property",
        subject: lantern,
        propertyId: "charges",
        operator: "==",
        value: "",
      },
      () => {
        choose("Logic operator", ">");
        type("2");
      },
      { propertyId: "charges", operator: ">", value: 2 },
    ],
    [
      "data object",
      {
        type: "state",
        subject: { kind: "dataObject", objectId: "obj:key" },
        stateId: "exists",
        operator: "has",
      },
      () => choose("Logic field", "itemId"),
      { type: "property", propertyId: "itemId", operator: "==", value: "" },
    ],
    [
      "external function",
      {
        type: "external",
        subject: { kind: "external", functionId: "rollDice" },
        operator: "has",
      },
      () => choose("Logic operator", "missing"),
      { type: "external", operator: "missing" },
    ],
  ] as const)(
    "edits and removes a %s condition",
    (_kind, condition, edit, expected) => {
      const changes = renderWhen(condition as Conditions);
      expect(screen.getByText("1 condition")).toBeTruthy();
      edit();
      expect(changes.at(-1)).toMatchObject(expected);
      fireEvent.click(screen.getByLabelText("Remove condition"));
      expect(changes.at(-1)).toBeUndefined();
      expect(screen.getByText("Always")).toBeTruthy();
    },
  );

  it.each([
    ["variable", { type: "value", subject: gold, operator: "==", value: 0 }],
    ["visited", { type: "visited", subject: docks, operator: "has" }],
    [
      "grantable",
      { type: "state", subject: lantern, stateId: "owned", operator: "has" },
    ],
  ] as const)(
    "builds a %s condition when the action type is switched",
    (action, expected) => {
      const changes = renderWhen(undefined);
      fireEvent.click(screen.getByTitle("Add condition"));
      expect(changes.at(-1)).toEqual({
        type: "state",
        subject: lantern,
        stateId: "owned",
        operator: "has",
      });
      choose("Condition action type", "visited");
      choose("Condition action type", action);
      expect(changes.at(-1)).toEqual(expected);
    },
  );

  it("joins several rows by the match mode and gives one condition back when one is left", () => {
    const a = { type: "value", subject: gold, operator: ">", value: 1 };
    const b = { type: "visited", subject: docks, operator: "has" };
    const changes = renderWhen([a, b] as Conditions);
    expect(screen.getByText("2 conditions")).toBeTruthy();
    choose("Match", "any");
    expect(changes.at(-1)).toEqual({ any: [a, b] });
    fireEvent.click(screen.getAllByLabelText("Remove condition")[0]);
    expect(changes.at(-1)).toEqual(b);
  });

  it("replaces a row by one condition per chosen grantable entity, in their order", () => {
    const changes = renderWhen({
      type: "state",
      subject: lantern,
      stateId: "owned",
      operator: "missing",
    });
    const select = screen.getByLabelText(
      "Grantable entities",
    ) as HTMLSelectElement;
    for (const option of Array.from(select.options))
      option.selected = option.value !== "item:lantern";
    fireEvent.change(select);
    expect(changes.at(-1)).toEqual({
      all: [
        {
          type: "state",
          subject: { kind: "entity", entityId: "item:key", source: "canon" },
          stateId: "owned",
          operator: "missing",
        },
        {
          type: "state",
          subject: { kind: "entity", entityId: "local:coin", source: "local" },
          stateId: "owned",
          operator: "missing",
        },
      ],
    });
  });

  it("still shows a grantable condition whose entity lost its type, with Not available selected", () => {
    renderWhen({
      type: "state",
      subject: { kind: "entity", entityId: "character:mara" },
      stateId: "owned",
      operator: "has",
    });
    const select = screen.getByLabelText(
      "Grantable entities",
    ) as HTMLSelectElement;
    expect(
      Array.from(select.selectedOptions, (option) => option.textContent),
    ).toEqual(["Not available"]);
  });

  it("shows a list with contains as one item and with == as a comma-separated list", () => {
    const changes = renderWhen({
      type: "value",
      subject: clues,
      operator: "contains",
      value: "map",
    });
    expect(
      (screen.getByLabelText("Logic value") as HTMLInputElement).placeholder,
    ).toBe("Item");
    type("map, key");
    expect(changes.at(-1)).toMatchObject({ value: "map, key" });
    cleanup();
    const listChanges = renderWhen({
      type: "property",
      subject: lantern,
      propertyId: "tags",
      operator: "==",
      value: ["old"],
    });
    type("old, rusty,");
    expect(listChanges.at(-1)).toMatchObject({ value: ["old", "rusty"] });
    expect(
      (screen.getByLabelText("Logic value") as HTMLInputElement).value,
    ).toBe("old, rusty,");
  });

  it("shows a not group as nested and leaves it as it is", () => {
    const changes = renderWhen({
      not: { type: "visited", subject: docks, operator: "has" },
    });
    expect(
      screen.getByText(
        "Nested conditions are not available in this editor yet.",
      ),
    ).toBeTruthy();
    expect(screen.queryByLabelText("Remove condition")).toBeNull();
    expect(changes).toEqual([]);
  });

  it("offers nothing to add in a story without grantable types, variables and events", () => {
    renderWhen(undefined, normalizeProject({ name: "Empty" }));
    const add = screen.getByTitle(
      "Create a Grantable type or Variable first",
    ) as HTMLButtonElement;
    expect(add.disabled).toBe(true);
    expect(
      screen.getByText(
        "Create a Grantable type or Variable in Logic to configure this gate.",
      ),
    ).toBeTruthy();
  });

  it("warns about a field whose capability is off and lists it first", () => {
    renderWhen({
      type: "property",
      subject: lantern,
      propertyId: "weight",
      operator: "==",
      value: 1,
    });
    const field = screen.getByLabelText("Logic field") as HTMLSelectElement;
    expect(field.options[0].textContent).toBe("weight · capability disabled");
    expect(
      screen.getByTitle(
        "Enable this capability in the Explorer type or property configuration",
      ).textContent,
    ).toBe(" Configure capability");
  });
});

function drop(target: HTMLElement, type: string, id: string) {
  const dataTransfer = {
    types: [type],
    getData: (wanted: string) => (wanted === type ? id : ""),
    dropEffect: "",
  };
  fireEvent.dragOver(target, { dataTransfer });
  fireEvent.drop(target, { dataTransfer });
}

describe("dropping an entity on a composer", () => {
  it("asks which field when the entity has several, and adds the chosen one", () => {
    const changes = renderWhen(undefined);
    drop(
      screen.getByText("WHEN").closest("section")!,
      "application/x-brindlewick-canon-ref",
      "item:lantern",
    );
    const dialog = screen.getByRole("dialog", {
      name: "Choose condition field for Lantern",
    });
    expect(
      within(dialog).getByText("Choose a readable property or state"),
    ).toBeTruthy();
    fireEvent.click(within(dialog).getByRole("button", { name: "charges" }));
    expect(changes.at(-1)).toEqual({
      type: "property",
      subject: lantern,
      propertyId: "charges",
      operator: "==",
      value: "",
    });
  });

  it("adds the only field at once, and says why nothing was added for an entity without one", () => {
    const grantsOnly = {
      ...project,
      logicPropertyOverrides: [
        { propertyId: "type:item", source: "canon", grantable: true },
      ],
    };
    const changes = renderThen([], grantsOnly);
    const composer = screen.getByText("THEN").closest("section")!;
    drop(composer, "application/x-brindlewick-entity", "item:key");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(changes.at(-1)).toEqual([
      {
        type: "state",
        subject: { kind: "entity", entityId: "item:key", source: "canon" },
        stateId: "owned",
        operation: "grant",
      },
    ]);
    drop(composer, "application/x-brindlewick-entity", "character:mara");
    expect(screen.getByRole("status").textContent).toBe(
      "This entity has no action-writable property or runtime state. Enable one in its type/property capabilities.",
    );
    expect(changes).toHaveLength(1);
  });
});

describe("ThenComposer rows", () => {
  it.each([
    [
      "grantable",
      { type: "state", subject: lantern, stateId: "owned", operation: "grant" },
      () => choose("Grantable consequence action", "ungrant"),
      { operation: "ungrant" },
    ],
    [
      "variable",
      { type: "value", subject: gold, operation: "set", value: 0 },
      () => {
        choose("Variable consequence action", "add");
        type("2");
      },
      { operation: "add", value: 2 },
    ],
    [
      "entity property",
      {
        type: "property",
        subject: lantern,
        propertyId: "charges",
        operation: "set",
        value: "",
      },
      () => {
        choose("Effect operation", "subtract");
        type("1");
      },
      { propertyId: "charges", operation: "subtract", value: 1 },
    ],
  ] as const)(
    "edits and removes a %s effect",
    (_kind, effect, edit, expected) => {
      const changes = renderThen([effect as Consequence]);
      expect(screen.getByText("1 effect")).toBeTruthy();
      edit();
      expect(changes.at(-1)).toEqual([expect.objectContaining(expected)]);
      fireEvent.click(screen.getByLabelText("Remove effect"));
      expect(changes.at(-1)).toEqual([]);
      expect(screen.getByText("No effects")).toBeTruthy();
    },
  );

  it("shows an external call with its function only", () => {
    const changes = renderThen([
      {
        type: "external",
        subject: { kind: "external", functionId: "shake" },
        operation: "call",
      },
    ]);
    expect(screen.getByText("shake")).toBeTruthy();
    expect(screen.getByText("call")).toBeTruthy();
    fireEvent.click(screen.getByLabelText("Remove effect"));
    expect(changes.at(-1)).toEqual([]);
  });

  it("builds a grant first, switches to a variable set, and shows a dash for clear", () => {
    const changes = renderThen([]);
    fireEvent.click(screen.getByTitle("Add consequence"));
    expect(changes.at(-1)).toEqual([
      { type: "state", subject: lantern, stateId: "owned", operation: "grant" },
    ]);
    choose("Consequence action type", "variable");
    expect(changes.at(-1)).toEqual([
      { type: "value", subject: gold, operation: "set", value: 0 },
    ]);
    choose("Consequence variable", "variable:clues");
    expect(changes.at(-1)).toEqual([
      { type: "value", subject: clues, operation: "set", value: [] },
    ]);
    choose("Variable consequence action", "clear");
    expect(screen.getByText("—")).toBeTruthy();
    expect(screen.queryByLabelText("Logic value")).toBeNull();
  });

  it("replaces a row by one grant per chosen entity", () => {
    const changes = renderThen([
      { type: "state", subject: lantern, stateId: "owned", operation: "grant" },
    ]);
    const select = screen.getByLabelText(
      "Grantable entities",
    ) as HTMLSelectElement;
    for (const option of Array.from(select.options)) option.selected = true;
    fireEvent.change(select);
    expect(
      changes
        .at(-1)
        ?.map((effect) => (effect.subject as { entityId: string }).entityId),
    ).toEqual(["item:lantern", "item:key", "local:coin"]);
  });

  it("offers nothing to add without grantable types and variables", () => {
    renderThen(
      [],
      normalizeProject({ name: "Empty", events: [{ id: "e", name: "E" }] }),
    );
    expect(
      (
        screen.getByTitle(
          "Create a Grantable type or Variable first",
        ) as HTMLButtonElement
      ).disabled,
    ).toBe(true);
    expect(
      screen.getByText(
        "Create a Grantable type or Variable in Logic to add consequences.",
      ),
    ).toBeTruthy();
  });
});
