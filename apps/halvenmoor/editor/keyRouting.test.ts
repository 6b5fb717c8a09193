// @vitest-environment jsdom
import { describe, expect, it, vi } from "vitest";
import { defaultKeymap } from "@codemirror/commands";
import { foldKeymap } from "@codemirror/language";
import { defaultKeybindings } from "../model/editorCommands";
import { commandAction } from "./commandMap";
import { commandDefinitions } from "../model/editorCommands";
import {
  commandForKeyPress,
  createKeyPressRouter,
  menuCommandIds,
  withoutCommandKeys,
} from "./keyRouting";

const press = (
  key: string,
  code: string,
  mods: Partial<
    Record<"ctrlKey" | "shiftKey" | "altKey" | "metaKey", boolean>
  > = {},
) => new KeyboardEvent("keydown", { key, code, cancelable: true, ...mods });

describe("finding the command of a key press", () => {
  it.each([
    [press("s", "KeyS", { ctrlKey: true }), "save"],
    [press("B", "KeyB", { ctrlKey: true }), "bold"],
    [press("X", "KeyX", { ctrlKey: true, shiftKey: true }), "strikethrough"],
    // Shift turns "8" into "*": the physical key decides.
    [press("*", "Digit8", { ctrlKey: true, shiftKey: true }), "unorderedList"],
    [
      press("{", "BracketLeft", { ctrlKey: true, shiftKey: true }),
      "previousTab",
    ],
    [press("F3", "F3", { shiftKey: true }), "findPrevious"],
    [press("b", "KeyB"), null],
    [press("b", "KeyB", { ctrlKey: true, altKey: true }), null],
  ])("press %# gives its command", (event, commandId) => {
    expect(commandForKeyPress(event, defaultKeybindings, false)).toBe(
      commandId,
    );
  });

  it("skips an emptied shortcut and follows a rebinding", () => {
    const bindings = [
      { commandId: "bold", shortcut: "" },
      { commandId: "save", shortcut: "Mod+Alt+S" },
    ];
    expect(
      commandForKeyPress(
        press("b", "KeyB", { ctrlKey: true }),
        bindings,
        false,
      ),
    ).toBeNull();
    expect(
      commandForKeyPress(
        press("s", "KeyS", { ctrlKey: true }),
        bindings,
        false,
      ),
    ).toBeNull();
    expect(
      commandForKeyPress(
        press("s", "KeyS", { ctrlKey: true, altKey: true }),
        bindings,
        false,
      ),
    ).toBe("save");
  });
});

describe("one action per key press", () => {
  it("runs a press once whichever of the editor keymap, the window handler and the menu echo sees it", () => {
    const router = createKeyPressRouter();
    const bold = vi.fn();
    const event = press("b", "KeyB", { ctrlKey: true });
    expect(router.fromKey(event, "bold", bold, 1000)).toBe(true); // editor keymap
    expect(router.fromKey(event, "bold", bold, 1001)).toBe(false); // window handler, same press
    expect(router.fromMenu("bold", bold, 1100)).toBe(false); // the accelerator's echo
    expect(bold).toHaveBeenCalledTimes(1);
    expect(event.defaultPrevented).toBe(true);
  });

  it("runs menu activations that follow no key press, and a second press again", () => {
    const router = createKeyPressRouter();
    const save = vi.fn();
    expect(router.fromMenu("save", save, 0)).toBe(true);
    router.fromKey(press("s", "KeyS", { ctrlKey: true }), "save", save, 5000);
    router.fromKey(press("s", "KeyS", { ctrlKey: true }), "save", save, 5200);
    expect(router.fromMenu("bold", save, 5300)).toBe(true); // another command is no echo
    expect(router.fromMenu("save", save, 9000)).toBe(true); // long after the press
    expect(save).toHaveBeenCalledTimes(5);
  });

  it("maps every command and menu id to an action", () => {
    for (const definition of commandDefinitions)
      expect(commandAction(definition.id), definition.id).toBeDefined();
    for (const commandId of Object.values(menuCommandIds))
      expect(commandAction(commandId)).toBeDefined();
    expect(commandAction("save")).toEqual({ on: "workspace", action: "save" });
    expect(commandAction("heading3")).toEqual({
      on: "editor",
      action: "heading",
      level: 3,
    });
  });

  it("removes CodeMirror's bindings for keys that a command owns", () => {
    const kept = withoutCommandKeys(
      [...defaultKeymap, ...foldKeymap],
      defaultKeybindings,
      false,
    );
    const names = kept.map((binding) => binding.key);
    // Mod-Shift-k deletes a line, Mod-/ toggles a comment, Ctrl-Shift-[ folds: each a notes command here.
    for (const name of ["Shift-Mod-k", "Mod-/", "Ctrl-Shift-[", "Mod-i"])
      expect(names).not.toContain(name);
    expect(names).toContain("Mod-a");
  });
});
