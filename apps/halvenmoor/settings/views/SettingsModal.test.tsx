// @vitest-environment jsdom
import {
  cleanup,
  fireEvent,
  render,
  screen,
  within,
} from "@testing-library/react";
import { tabbable } from "tabbable";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  defaultNotesSettings,
  type NotesAppSettings,
} from "../notesSettingsStore";
import { SettingsModal, type SettingsModalProps } from "./SettingsModal";

afterEach(cleanup);

const universe = {
  name: "Ashen Reach",
  rootPath: "/worlds/ashen",
  fileCount: 3,
  entityCount: 2,
  templateCount: 0,
  hasOrvanelWorkspace: true,
};

function open(overrides: Partial<SettingsModalProps> = {}) {
  const onChange = vi.fn<(next: NotesAppSettings) => void>();
  const onClose = vi.fn();
  render(
    <SettingsModal
      settings={defaultNotesSettings()}
      onChange={onChange}
      onClose={onClose}
      {...overrides}
    />,
  );
  const sections = () =>
    [...document.querySelectorAll("[data-section]")].map((button) =>
      button.getAttribute("data-section"),
    );
  return { onChange, onClose, sections };
}

describe("settings dialog", () => {
  it("shows the application groups alone without a universe, and opens on Appearance & Behavior", () => {
    const { sections } = open();
    expect(screen.getByText("Application settings")).toBeTruthy();
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe(
      "Halvenmoor",
    );
    expect(sections()).toEqual([
      "appearance-behavior",
      "plugins",
      "ai-advisor",
      "help",
    ]);
    expect(
      document
        .querySelector('[aria-current="page"]')
        ?.getAttribute("data-section"),
    ).toBe("appearance-behavior");
  });

  it("with a universe opens on its overview, drawn by the universe panel's owner, and follows a new initial section", () => {
    const renderUniverseSection = vi.fn((section: string) => (
      <p>universe {section}</p>
    ));
    const { sections } = open({ universe, renderUniverseSection });
    expect(screen.getByText("Universe settings")).toBeTruthy();
    expect(sections().slice(0, 3)).toEqual(["overview", "properties", "utils"]);
    expect(screen.getByText("universe overview")).toBeTruthy();
    cleanup();
    open({ universe, initialSection: "plugins", renderUniverseSection });
    expect(screen.getByRole("heading", { name: "Plugins" })).toBeTruthy();
  });

  it("closes through its close button or Escape inside it, never on a click outside", () => {
    const { onClose } = open();
    fireEvent.keyDown(document.body, { key: "Escape" });
    fireEvent.mouseDown(document.querySelector(".hm-settings-backdrop")!);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByTitle("Close settings"));
    expect(onClose).toHaveBeenCalledOnce();
    fireEvent.keyDown(screen.getByRole("dialog", { name: "Settings" }), {
      key: "Escape",
    });
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it("takes the focus in, keeps Tab inside and gives the focus back on closing", () => {
    // jsdom lays nothing out: every element counts as shown for the focus order.
    vi.spyOn(HTMLElement.prototype, "getClientRects").mockReturnValue([
      new DOMRect(0, 0, 10, 10),
    ] as never);
    const opener = document.createElement("button");
    document.body.append(opener);
    opener.focus();
    const view = render(
      <SettingsModal
        settings={defaultNotesSettings()}
        onChange={vi.fn()}
        onClose={vi.fn()}
      />,
    );
    const dialog = screen.getByRole("dialog", { name: "Settings" });
    expect(dialog.contains(document.activeElement)).toBe(true);
    const focusable = tabbable(dialog);
    focusable[0]!.focus();
    fireEvent.keyDown(document.activeElement!, { key: "Tab", shiftKey: true });
    expect(document.activeElement).toBe(focusable.at(-1));
    view.unmount();
    expect(document.activeElement).toBe(opener);
    opener.remove();
    vi.restoreAllMocks();
  });

  it("leaves the dialog open when a field inside takes Escape for itself", () => {
    const { onClose } = open({
      renderUniverseSection: () => (
        <input
          aria-label="Own field"
          onKeyDown={(event) =>
            event.key === "Escape" && event.preventDefault()
          }
        />
      ),
      universe,
    });
    fireEvent.keyDown(screen.getByLabelText("Own field"), { key: "Escape" });
    expect(onClose).not.toHaveBeenCalled();
  });

  it("stores a plugin switch, and the document header setting switches its plugin too", () => {
    const { onChange } = open({ initialSection: "plugins" });
    const card = document.querySelector(
      '[data-plugin-id="image-rendering"]',
    ) as HTMLElement;
    fireEvent.click(within(card).getByRole("switch"));
    expect(onChange.mock.calls[0][0].plugins.enabled["image-rendering"]).toBe(
      false,
    );
    cleanup();
    const second = open();
    fireEvent.click(screen.getByRole("tab", { name: "Editor" }));
    fireEvent.click(screen.getByLabelText("Document header"));
    const next = second.onChange.mock.calls[0][0];
    expect(next.editor.documentHeaderEnabled).toBe(false);
    expect(next.plugins.enabled["document-header"]).toBe(false);
  });

  it("shows a plugin whose editor condition is off as disabled, and filters by description", () => {
    const settings = defaultNotesSettings();
    open({
      initialSection: "plugins",
      settings: {
        ...settings,
        editor: { ...settings.editor, codeFoldingEnabled: false },
      },
    });
    const card = document.querySelector(
      '[data-plugin-id="code-folding"]',
    ) as HTMLElement;
    expect(within(card).getByText("Disabled")).toBeTruthy();
    expect(within(card).getByRole("switch")).toHaveProperty("disabled", true);
    fireEvent.change(screen.getByLabelText("Filter plugins"), {
      target: { value: "inline in write" },
    });
    expect(
      [...document.querySelectorAll("[data-plugin-id]")].map((c) =>
        c.getAttribute("data-plugin-id"),
      ),
    ).toEqual(["image-rendering"]);
  });

  it("restarts onboarding from Help & Docs, and disables the button without a callback", () => {
    const onResetOnboarding = vi.fn();
    open({ initialSection: "help", onResetOnboarding });
    fireEvent.click(screen.getByRole("button", { name: "Restart Onboarding" }));
    expect(onResetOnboarding).toHaveBeenCalledOnce();
    cleanup();
    open({ initialSection: "help" });
    expect(
      screen.getByRole("button", { name: "Restart Onboarding" }),
    ).toHaveProperty("disabled", true);
  });
});
