// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { shortcutLabel } from "../../suite/web/ui/shortcuts";
import {
  commandDefinitions,
  defaultKeybindings,
  type Keybinding,
} from "../model/editorCommands";
import { snapshotFromFiles } from "../model/fixtures/snapshotBuilder";
import { buildVaultIndex } from "../model/vaultIndex";
import { WorkspacePalettes } from "./WorkspacePalettes";

afterEach(cleanup);

const index = buildVaultIndex(
  snapshotFromFiles({
    rootPath: "/u/R",
    files: { "a.md": "# A\n" },
    modifiedMs: 1,
  }),
);

function openPalette(keybindings: readonly Keybinding[] = defaultKeybindings) {
  const onRunCommand = vi.fn<(id: string) => void>();
  render(
    <WorkspacePalettes
      open="commandPalette"
      index={index}
      activeText={null}
      keybindings={keybindings}
      recentFiles={[]}
      favorites={[]}
      fileAccessStats={[]}
      onClose={() => {}}
      onOpenFile={() => {}}
      onRunCommand={onRunCommand}
      onSelectHeader={() => {}}
    />,
  );
  const type = (text: string) =>
    fireEvent.change(screen.getByRole("combobox"), { target: { value: text } });
  const rows = () =>
    screen.getAllByRole("option").map((row) => ({
      id: row.dataset.entryId,
      shortcut: row.querySelector("kbd")?.textContent ?? "",
    }));
  return { type, rows, onRunCommand };
}

describe("the command palette's commands", () => {
  it("lists the registry in its order when nothing follows the prefix", () => {
    const { type, rows } = openPalette();
    type(">");
    expect(rows().map((row) => row.id)).toEqual(
      commandDefinitions.slice(0, 8).map((command) => command.id),
    );
  });

  it.each([
    ["bold", "bold", "Ctrl+B"],
    ["table", "table", ""],
    ["heading 2", "heading2", "Ctrl+Alt+2"],
    ["strike", "strikethrough", "Ctrl+Shift+X"],
    ["outline", "toggleOutline", "Ctrl+Shift+O"],
  ])("finds %s as %s with the shortcut %j", (search, id, shortcut) => {
    const { type, rows } = openPalette();
    type(`>${search}`);
    expect(rows()[0]).toEqual({ id, shortcut });
  });

  it("shows the user's own shortcut and runs the chosen command", () => {
    const mine = defaultKeybindings.map((binding) =>
      binding.commandId === "bold"
        ? { ...binding, shortcut: "Mod+Shift+B" }
        : binding,
    );
    const { type, rows, onRunCommand } = openPalette(mine);
    type(">bold");
    expect(rows()[0]).toEqual({ id: "bold", shortcut: "Ctrl+Shift+B" });
    fireEvent.keyDown(screen.getByRole("combobox"), { key: "Enter" });
    expect(onRunCommand).toHaveBeenCalledWith("bold");
  });
});

describe("shortcut labels", () => {
  it.each([
    ["Mod+B", false, "Ctrl+B"],
    ["Mod+Alt+1", false, "Ctrl+Alt+1"],
    ["Shift+F3", false, "Shift+F3"],
    ["Mod++", false, "Ctrl++"],
    ["Mod+Shift+.", true, "⌘+Shift+."],
    ["Mod+Alt+F", true, "⌘+⌥+F"],
    ["", false, ""],
  ])("writes %j as %j on macOS=%s", (shortcut, mac, shown) => {
    expect(shortcutLabel(shortcut, mac)).toBe(shown);
  });
});

describe("the highlighted row", () => {
  const selected = () =>
    screen
      .getAllByRole("option")
      .findIndex((row) => row.getAttribute("aria-selected") === "true");

  it("moves with the arrows within the list, starts over with new results and runs on Enter", () => {
    const { type, onRunCommand } = openPalette();
    type(">");
    const input = screen.getByRole("combobox");
    const press = (key: string) => fireEvent.keyDown(input, { key });
    expect(selected()).toBe(0);
    press("ArrowUp");
    expect(selected()).toBe(0);
    press("ArrowDown");
    press("ArrowDown");
    expect(selected()).toBe(2);
    expect(input.getAttribute("aria-activedescendant")).toBe(
      "hm-palette-option-2",
    );
    for (let step = 0; step < 20; step += 1) press("ArrowDown");
    expect(selected()).toBe(screen.getAllByRole("option").length - 1);
    type(">t");
    expect(selected()).toBe(0);
    press("ArrowDown");
    const chosen = screen.getAllByRole("option")[1]!.dataset.entryId;
    press("Enter");
    expect(onRunCommand).toHaveBeenCalledWith(chosen);
  });

  it("highlights the hovered row and runs the clicked one, also once new results fill the same rows", () => {
    const { type, onRunCommand } = openPalette();
    type(">");
    const rows = () => screen.getAllByRole("option");
    fireEvent.mouseEnter(rows()[3]!);
    expect(selected()).toBe(3);
    type(">t");
    expect(selected()).toBe(0);
    fireEvent.mouseEnter(rows()[1]!);
    expect(selected()).toBe(1);
    const clicked = rows()[1]!.dataset.entryId;
    fireEvent.click(rows()[1]!);
    expect(onRunCommand).toHaveBeenCalledWith(clicked);
  });
});
