// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  defaultKeybindings,
  type Keybinding,
} from "../../model/editorCommands";
import { KeyboardShortcuts } from "./KeyboardShortcuts";

afterEach(cleanup);

describe("the keyboard shortcut fields", () => {
  it("captures a press, refuses a clash with the other command's name and keeps the list", () => {
    const onChange = vi.fn<(next: Keybinding[]) => void>();
    render(
      <KeyboardShortcuts
        keybindings={defaultKeybindings}
        onChange={onChange}
      />,
    );
    const italic = screen.getByLabelText("Italic");
    fireEvent.keyDown(italic, { key: "p", ctrlKey: true });
    expect(screen.getByRole("alert").textContent).toBe(
      "Mod+P is already assigned to Command Palette.",
    );
    expect(onChange).not.toHaveBeenCalled();

    fireEvent.keyDown(italic, { key: "j", ctrlKey: true, shiftKey: true });
    expect(screen.queryByRole("alert")).toBeNull();
    const next = onChange.mock.calls[0][0];
    expect(
      next.find((binding) => binding.commandId === "italic")?.shortcut,
    ).toBe("Mod+Shift+J");
  });

  it("keeps an emptied field as an explicit empty shortcut", () => {
    const onChange = vi.fn<(next: Keybinding[]) => void>();
    render(
      <KeyboardShortcuts
        keybindings={defaultKeybindings}
        onChange={onChange}
      />,
    );
    fireEvent.change(screen.getByLabelText("Bold"), { target: { value: "" } });
    expect(
      onChange.mock.calls[0][0].find((binding) => binding.commandId === "bold"),
    ).toEqual({ commandId: "bold", shortcut: "" });
  });
});
