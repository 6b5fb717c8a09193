// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { defaultKeybindings } from "../../model/editorCommands";
import {
  defaultEditorSettings,
  defaultExplorerSettings,
} from "../../model/notesSettings";
import {
  AppearanceBehavior,
  type AppearanceBehaviorProps,
} from "./AppearanceBehavior";

afterEach(cleanup);

const props = (
  overrides: Partial<AppearanceBehaviorProps> = {},
): AppearanceBehaviorProps => ({
  value: {
    localePreference: "system",
    themeLabel: "Halvenmoor Light",
    editor: defaultEditorSettings,
    explorer: defaultExplorerSettings,
    keybindings: defaultKeybindings,
  },
  suiteManagesLanguage: false,
  onLocale: vi.fn(),
  onEditor: vi.fn(),
  onExplorer: vi.fn(),
  onKeybindings: vi.fn(),
  ...overrides,
});

describe("Appearance & Behavior", () => {
  it("offers the language only when the suite does not manage it", () => {
    render(<AppearanceBehavior {...props()} />);
    expect(screen.queryByLabelText("Interface language")).not.toBeNull();
    cleanup();
    render(<AppearanceBehavior {...props({ suiteManagesLanguage: true })} />);
    expect(screen.queryByLabelText("Interface language")).toBeNull();
  });

  it.each([
    ["200", 1.75],
    ["50", 0.75],
    ["110", 1.1],
  ])("stores a dock tab scale of %s per cent as %s", (value, stored) => {
    const onEditor = vi.fn();
    render(<AppearanceBehavior {...props({ onEditor })} />);
    fireEvent.click(screen.getByRole("tab", { name: "Workspace" }));
    fireEvent.change(screen.getByLabelText("Dock tab scale"), {
      target: { value },
    });
    expect(onEditor).toHaveBeenCalledWith({ dockTabScale: stored });
  });

  it("shows the outline position only while the outline guide is on", () => {
    render(<AppearanceBehavior {...props()} />);
    fireEvent.click(screen.getByRole("tab", { name: "Editor" }));
    expect(screen.queryByLabelText("Outline position")).not.toBeNull();
    cleanup();
    const off = props();
    render(
      <AppearanceBehavior
        {...off}
        value={{
          ...off.value,
          editor: { ...defaultEditorSettings, outlineGuideEnabled: false },
        }}
      />,
    );
    fireEvent.click(screen.getByRole("tab", { name: "Editor" }));
    expect(screen.queryByLabelText("Outline position")).toBeNull();
  });
});
