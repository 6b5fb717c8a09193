// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  act,
  cleanup,
  fireEvent,
  render,
  screen,
  within,
} from "@testing-library/react";
import { useState } from "react";
import { logicProjectInput } from "../model/fixtures/logicProject";
import {
  updateLogicPropertyOverride,
  type OverridePatch,
} from "../model/logicCapabilityEdits";
import { availableLogicFields } from "../model/logicSubjectOptions";
import { normalizeProject } from "../model/normalizeProject";
import type { StoryProject } from "../model/project";
import { LogicPanel, type LogicPanelProps } from "./LogicPanel";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const config = {
  version: "3.0",
  entityTypes: {
    definitions: [
      { id: "character", label: "Character" },
      { id: "item", label: "Item" },
    ],
  },
  customFields: {
    definitions: [
      {
        id: "identity",
        label: "Identity",
        type: "group",
        appliesTo: ["character"],
        children: [{ id: "role", label: "Role" }],
      },
      { id: "mood", label: "Mood", type: "select", appliesTo: ["character"] },
    ],
  },
};

/** The panel over a project the harness keeps, applying override and variable edits as the root would. */
function renderPanel(
  overrides: Partial<LogicPanelProps> = {},
  initial: StoryProject = normalizeProject(logicProjectInput),
) {
  const calls = {
    overrides: [] as [string, string, OverridePatch][],
    select: vi.fn(),
    inspect: vi.fn(),
    create: vi.fn(),
    initialize: vi.fn(),
    collapse: vi.fn(),
    deleteProperty: vi.fn(),
  };
  let latest = initial;
  let ids = 0;
  function Harness() {
    const [project, setProject] = useState(initial);
    latest = project;
    return (
      <LogicPanel
        project={project}
        propertiesConfig={config}
        collapsed={false}
        onCollapsedChange={calls.collapse}
        onUpdate={(result) => setProject(result.project)}
        onSelect={calls.select}
        onOpenInspector={calls.inspect}
        onCreateProperty={calls.create}
        onInitializeProperties={calls.initialize}
        onUpdateLocalExplorerProperty={vi.fn()}
        onUpdateLogicPropertyOverride={(id, source, patch) => {
          calls.overrides.push([id, source, patch]);
          setProject(
            (current) =>
              updateLogicPropertyOverride(current, id, source, patch).project,
          );
        }}
        onDeleteLocalExplorerProperty={calls.deleteProperty}
        newId={() => `n${(ids += 1)}`}
        {...overrides}
      />
    );
  }
  render(<Harness />);
  return { calls, project: () => latest };
}

const switchOf = (dialog: HTMLElement, label: string) =>
  within(dialog).getByText(label).closest("label")!.querySelector("input")!;

describe("Logic panel: properties", () => {
  it("lists every type collapsed with its pseudo-property and count, and its properties when expanded", () => {
    renderPanel();
    expect(screen.getByRole("heading", { name: "Logic" })).toBeTruthy();
    expect(
      document.querySelectorAll(".logic-type-section [data-property-id]"),
    ).toHaveLength(2);
    const character = document.querySelector(
      '[data-property-id="type:character"]',
    )!;
    expect(character.querySelector(".logic-property-count")?.textContent).toBe(
      "3",
    );
    fireEvent.click(screen.getByLabelText("Expand Character"));
    fireEvent.click(screen.getByLabelText("Expand Item"));
    expect(
      [...document.querySelectorAll("[data-property-id]")].map((row) =>
        row.getAttribute("data-property-id"),
      ),
    ).toEqual([
      "type:character",
      "identity",
      "role",
      "mood",
      "type:item",
      "type:token",
      "property:shine",
      "property:grouped",
    ]);
    expect(screen.getByText("No properties for this type.")).toBeTruthy();
    expect(
      (
        document.querySelector('[data-property-id="role"]') as HTMLElement
      ).style.getPropertyValue("--asset-tree-depth"),
    ).toBe("2");
    fireEvent.change(screen.getByLabelText("Search properties"), {
      target: { value: "ITE" },
    });
    expect(screen.queryByLabelText("Collapse Character")).toBeNull();
    expect(screen.getByLabelText("Collapse Item")).toBeTruthy();
  });

  it.each([
    [undefined, "No properties configured."],
    [{ version: "3.0" }, "No properties."],
  ])("says so when there is nothing to list (%j)", (propertiesConfig, text) => {
    const { calls } = renderPanel(
      { propertiesConfig },
      normalizeProject({ name: "Bare" }),
    );
    expect(screen.getByText(text)).toBeTruthy();
    if (propertiesConfig === undefined) {
      fireEvent.click(screen.getByText("Initialize Properties"));
      expect(calls.initialize).toHaveBeenCalledOnce();
    } else {
      expect(screen.queryByText("Initialize Properties")).toBeNull();
    }
  });

  it("selects on a short press and opens the inspector when the press is held", () => {
    vi.useFakeTimers();
    const { calls } = renderPanel();
    const row = document.querySelector('[data-property-id="type:character"]')!;
    fireEvent.pointerDown(row);
    fireEvent.pointerUp(row);
    expect(calls.select).toHaveBeenCalledWith({
      type: "explorerProperty",
      id: "type:character",
      source: "canon",
    });
    expect(calls.inspect).not.toHaveBeenCalled();
    fireEvent.pointerDown(row);
    fireEvent.pointerLeave(row);
    act(() => vi.advanceTimersByTime(1000));
    expect(calls.inspect).not.toHaveBeenCalled();
    fireEvent.pointerDown(row);
    act(() => vi.advanceTimersByTime(360));
    fireEvent.pointerUp(row);
    expect(calls.inspect).toHaveBeenCalledWith({
      type: "explorerProperty",
      id: "type:character",
      source: "canon",
    });
    expect(calls.select).toHaveBeenCalledTimes(2);
  });

  it("reads a canon property without override as available, and offers it to the editors only once stored", () => {
    const { calls, project } = renderPanel();
    const mara = {
      kind: "entity",
      entityId: "character:mara",
      source: "canon",
    } as const;
    fireEvent.click(screen.getByLabelText("Expand Character"));
    fireEvent.click(screen.getByLabelText("View mood"));
    const dialog = screen.getByRole("dialog", { name: "Imported property" });
    expect(
      within(dialog).getByText(
        "Canon property — only capabilities can be overridden",
      ),
    ).toBeTruthy();
    expect(
      (
        within(dialog)
          .getByText("Schema fields")
          .closest("fieldset") as HTMLFieldSetElement
      ).disabled,
    ).toBe(true);
    expect(switchOf(dialog, "Available in conditions").checked).toBe(true);
    expect(switchOf(dialog, "Writable in actions").checked).toBe(false);
    expect(
      availableLogicFields(project(), mara, "condition").map(
        (field) => field.key,
      ),
    ).not.toContain("mood");
    fireEvent.click(switchOf(dialog, "Available in conditions"));
    fireEvent.click(switchOf(dialog, "Available in conditions"));
    expect(calls.overrides).toEqual([
      ["mood", "canon", { conditionReadable: false }],
      ["mood", "canon", { conditionReadable: true }],
    ]);
    expect(
      availableLogicFields(project(), mara, "condition").map(
        (field) => field.key,
      ),
    ).toContain("mood");
    // Property ID, then the YAML path of a canon property.
    expect(
      [...dialog.querySelectorAll("code")].map((code) => code.textContent),
    ).toEqual(["mood", "mood"]);
  });

  it("turns the dialogue trigger off with Present as entity, and owned on with Grantable", () => {
    const { calls, project } = renderPanel();
    fireEvent.click(screen.getByLabelText("View type:character"));
    const dialog = screen.getByRole("dialog", { name: "Imported property" });
    expect(within(dialog).queryByText("Dialogue trigger source")).toBeNull();
    fireEvent.click(switchOf(dialog, "Present as entity"));
    fireEvent.click(switchOf(dialog, "Dialogue trigger source"));
    fireEvent.click(switchOf(dialog, "Present as entity"));
    expect(calls.overrides.at(-1)).toEqual([
      "type:character",
      "canon",
      { entityPresentable: false, dialogueTrigger: false },
    ]);
    fireEvent.click(switchOf(dialog, "Grantable"));
    expect(calls.overrides.at(-1)).toEqual([
      "type:character",
      "canon",
      { grantable: true, runtimeRoles: ["owned"] },
    ]);
    expect(
      project().logicPropertyOverrides?.find(
        (override) => override.propertyId === "type:character",
      ),
    ).toEqual({
      propertyId: "type:character",
      source: "canon",
      entityPresentable: false,
      dialogueTrigger: false,
      grantable: true,
      runtimeRoles: ["owned"],
    });
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("edits a local property's schema and deletes it", () => {
    const update = vi.fn();
    const { calls } = renderPanel({ onUpdateLocalExplorerProperty: update });
    fireEvent.click(screen.getByLabelText("Edit property:shine"));
    const dialog = screen.getByRole("dialog", { name: "Edit property" });
    expect(switchOf(dialog, "Writable in actions").checked).toBe(true);
    fireEvent.change(within(dialog).getByDisplayValue("type:token"), {
      target: { value: "token, coin" },
    });
    expect(update).toHaveBeenLastCalledWith("property:shine", {
      appliesToTypes: ["token", "coin"],
    });
    fireEvent.change(within(dialog).getByDisplayValue("Number"), {
      target: { value: "select" },
    });
    expect(update).toHaveBeenLastCalledWith("property:shine", {
      valueType: "select",
    });
    expect(
      [...dialog.querySelectorAll("code")].map((code) => code.textContent),
    ).toEqual(["property:shine"]);
    fireEvent.click(within(dialog).getByLabelText("Delete property"));
    expect(calls.deleteProperty).toHaveBeenCalledWith("property:shine");
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("creates a property from the filled fields only, and keeps Create off while the label is blank", () => {
    const { calls } = renderPanel();
    fireEvent.click(screen.getByLabelText("Add property"));
    const dialog = screen.getByRole("dialog", { name: "Create new property" });
    expect(
      (within(dialog).getByText("Create") as HTMLButtonElement).disabled,
    ).toBe(true);
    fireEvent.change(within(dialog).getByPlaceholderText("Property label"), {
      target: { value: "  Mood  " },
    });
    fireEvent.change(within(dialog).getByDisplayValue("Text"), {
      target: { value: "select" },
    });
    fireEvent.click(within(dialog).getByText("Add option"));
    fireEvent.change(within(dialog).getByLabelText("Option 1 label"), {
      target: { value: "Calm" },
    });
    fireEvent.change(
      within(dialog).getByPlaceholderText("Leave blank for all types"),
      { target: { value: "character" } },
    );
    fireEvent.keyDown(within(dialog).getByPlaceholderText("Property label"), {
      key: "Enter",
    });
    expect(calls.create).toHaveBeenCalledWith("Mood", "select", {
      options: [{ value: "option-1", label: "Calm" }],
      appliesToTypes: ["character"],
    });
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("shows a rail with an open button when collapsed", () => {
    const { calls } = renderPanel({ collapsed: true });
    fireEvent.click(screen.getByLabelText("Open Logic"));
    expect(calls.collapse).toHaveBeenCalledWith(false);
    expect(screen.queryByRole("tablist")).toBeNull();
  });
});

describe("Logic panel: variables", () => {
  const variableNames = () =>
    [...document.querySelectorAll(".logic-variable-group")].map((group) => [
      (
        within(group as HTMLElement).getByLabelText(
          "Group name",
        ) as HTMLInputElement
      ).value,
      within(group as HTMLElement)
        .queryAllByLabelText("Variable name")
        .map((input) => (input as HTMLInputElement).value),
    ]);

  it("adds, renames, moves and deletes groups; a deleted group's variables stay, unassigned", () => {
    const { project } = renderPanel();
    fireEvent.click(screen.getByRole("tab", { name: "Variables" }));
    fireEvent.click(screen.getByText("Group"));
    const groups = () => screen.getAllByLabelText("Group name");
    fireEvent.change(groups()[1], { target: { value: "Clues" } });
    fireEvent.click(screen.getAllByText("Variable")[1]);
    expect(variableNames()).toEqual([
      ["Unassigned", ["gold", "clues", "brave", "motto"]],
      ["Clues", ["variable_5"]],
    ]);
    expect(
      (screen.getAllByLabelText("Move group up")[0] as HTMLButtonElement)
        .disabled,
    ).toBe(true);
    expect(
      (screen.getAllByLabelText("Delete group")[0] as HTMLButtonElement)
        .disabled,
    ).toBe(true);
    fireEvent.click(screen.getAllByLabelText("Move group up")[1]);
    expect(variableNames().map(([name]) => name)).toEqual([
      "Clues",
      "Unassigned",
    ]);
    fireEvent.click(screen.getAllByLabelText("Delete group")[0]);
    expect(variableNames()).toEqual([
      ["Unassigned", ["gold", "clues", "brave", "motto", "variable_5"]],
    ]);
    expect(
      project().logicVariables.find(
        (variable) => variable.name === "variable_5",
      ),
    ).toMatchObject({ id: "variable:n2", groupId: "ungrouped" });
  });

  it("changes a variable's type (resetting its value), its value and deletes it", () => {
    const { project } = renderPanel();
    fireEvent.click(screen.getByRole("tab", { name: "Variables" }));
    const row = () =>
      document.querySelector(
        '[data-variable-id="variable:motto"]',
      ) as HTMLElement;
    fireEvent.change(within(row()).getByLabelText("Variable type"), {
      target: { value: "list" },
    });
    expect(project().variables.motto).toEqual([]);
    const value = within(row()).getByLabelText(
      "Variable value",
    ) as HTMLInputElement;
    fireEvent.focus(value);
    fireEvent.change(value, { target: { value: "a, b," } });
    expect(value.value).toBe("a, b,");
    expect(project().variables.motto).toEqual(["a", "b"]);
    fireEvent.change(within(row()).getByLabelText("Variable type"), {
      target: { value: "number" },
    });
    fireEvent.change(within(row()).getByLabelText("Variable value"), {
      target: { value: "x" },
    });
    expect(project().variables.motto).toBe(0);
    fireEvent.click(within(row()).getByLabelText("Delete variable"));
    expect(project().logicVariables.map((variable) => variable.name)).toEqual([
      "gold",
      "clues",
      "brave",
    ]);
  });
});
