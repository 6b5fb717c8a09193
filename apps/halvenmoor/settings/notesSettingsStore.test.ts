import { describe, expect, it } from "vitest";
import { defaultKeybindings } from "../model/editorCommands";
import { assignShortcut, shortcutFromKeyPress } from "./keybindingEditing";
import {
  clampDockTabScale,
  LEGACY_NOTES_SETTINGS_KEY,
  loadNotesSettings,
  NOTES_SETTINGS_KEY,
  parseNotesSettings,
  serializeNotesSettings,
} from "./notesSettingsStore";

const shortcutOf = (
  bindings: readonly { commandId: string; shortcut: string }[],
  id: string,
) => bindings.find((binding) => binding.commandId === id)?.shortcut;

describe("loading the notes settings", () => {
  it.each([
    [
      "writeStructureMode visible",
      { editor: { writeStructureMode: "visible" } },
      "semi",
    ],
    [
      "writeStructureMode semi",
      { editor: { writeStructureMode: "semi" } },
      "semi",
    ],
    [
      "writeStructureMode processed",
      { editor: { writeStructureMode: "processed" } },
      "processed",
    ],
    [
      "syntax hiding switched off",
      { editor: { hideMarkdownSyntaxInWrite: false } },
      "semi",
    ],
    [
      "syntax-hiding plug-in off",
      { plugins: { enabled: { "markdown-syntax-hiding": false } } },
      "semi",
    ],
    ["nothing stored", {}, "processed"],
    [
      "an explicit mode wins",
      { editor: { defaultMode: "source", writeStructureMode: "visible" } },
      "source",
    ],
  ])("derives the default mode: %s", (_name, stored, mode) => {
    expect(parseNotesSettings(JSON.stringify(stored)).editor.defaultMode).toBe(
      mode,
    );
  });

  it("drops the legacy keys on save and keeps the derived mode", () => {
    const loaded = parseNotesSettings(
      JSON.stringify({
        editor: { writeStructureMode: "visible", fontSize: 17 },
        plugins: {
          enabled: { "markdown-syntax-hiding": false, "table-tools": false },
        },
        explorer: { ignoreFolderNoteMetadata: true },
      }),
    );
    const written = JSON.parse(serializeNotesSettings(loaded));
    expect(written.editor).toMatchObject({ defaultMode: "semi", fontSize: 17 });
    expect(written.editor).not.toHaveProperty("writeStructureMode");
    expect(written.plugins.enabled).not.toHaveProperty(
      "markdown-syntax-hiding",
    );
    expect(written.plugins.enabled["table-tools"]).toBe(false);
    expect(written.explorer).not.toHaveProperty("ignoreFolderNoteMetadata");
    expect(written.explorer.folderNotesEnabled).toBe(false);
    expect(
      parseNotesSettings(serializeNotesSettings(loaded)).editor.defaultMode,
    ).toBe("semi");
  });

  it("reads the explorer's section and folder-note switches strictly", () => {
    const explorer = (stored: object) =>
      parseNotesSettings(JSON.stringify({ explorer: stored })).explorer;
    expect(explorer({ activeSection: "trash" }).activeSection).toBe("allFiles");
    expect(explorer({ activeSection: "images" }).activeSection).toBe("images");
    expect(explorer({}).folderNotesEnabled).toBe(true);
    expect(explorer({ showImagesInAllFiles: "yes" }).showImagesInAllFiles).toBe(
      false,
    );
  });

  it("keeps the user's shortcut choices: rebinds, emptied shortcuts and commands without a default", () => {
    const { keybindings } = parseNotesSettings(
      JSON.stringify({
        keybindings: [
          { commandId: "save", shortcut: "Mod+Alt+S" },
          { commandId: "bold", shortcut: "" },
          { commandId: "heading4", shortcut: "Mod+Alt+4" },
          { commandId: "retired", shortcut: "Mod+J" },
        ],
      }),
    );
    expect(shortcutOf(keybindings, "save")).toBe("Mod+Alt+S");
    expect(shortcutOf(keybindings, "bold")).toBe("");
    expect(shortcutOf(keybindings, "heading4")).toBe("Mod+Alt+4");
    expect(shortcutOf(keybindings, "retired")).toBeUndefined();
    // A command the stored list does not name gets its default.
    expect(shortcutOf(keybindings, "italic")).toBe("Mod+I");
    expect(
      keybindings.map((binding) => binding.commandId).indexOf("heading4"),
    ).toBeGreaterThan(
      keybindings.map((binding) => binding.commandId).indexOf("heading3"),
    );
  });

  it("gives the defaults for unreadable text and reads the v3 key when v4 is absent", () => {
    for (const text of ["{not json", "[1,2]", "null"]) {
      const settings = parseNotesSettings(text);
      expect(settings.localePreference).toBe("system");
      expect(settings.recentUniverses).toEqual([]);
      expect(settings.keybindings).toEqual(defaultKeybindings);
    }
    const storage = new Map([
      [LEGACY_NOTES_SETTINGS_KEY, JSON.stringify({ recentUniverse: "/u/a" })],
    ]);
    const loaded = loadNotesSettings({
      getItem: (key) => storage.get(key) ?? null,
    });
    expect(loaded.recentUniverses).toEqual(["/u/a"]);
    storage.set(
      NOTES_SETTINGS_KEY,
      JSON.stringify({ recentUniverses: ["/u/b", 3] }),
    );
    expect(
      loadNotesSettings({ getItem: (key) => storage.get(key) ?? null })
        .recentUniverses,
    ).toEqual(["/u/b"]);
  });

  it("gives stored tabs without a writing mode the derived one and trims editor state on save", () => {
    const loaded = parseNotesSettings(
      JSON.stringify({
        editor: { writeStructureMode: "visible" },
        sessions: {
          "/u": {
            rootPath: "/u",
            tabs: [
              { path: "a.md", writingMode: "raw" },
              { path: "b.md", writingMode: "processed" },
            ],
            editorState: { "a.md": { cursorPosition: 4, junk: true } },
          },
        },
      }),
    );
    const session = JSON.parse(serializeNotesSettings(loaded)).sessions["/u"];
    expect(
      session.tabs.map((tab: { writingMode: string }) => tab.writingMode),
    ).toEqual(["semi", "processed"]);
    expect(session.editorState).toEqual({ "a.md": { cursorPosition: 4 } });
    expect(session).toMatchObject({
      fileAccessStats: [],
      variantSelections: {},
    });
  });
});

describe("editing shortcuts", () => {
  it.each([
    [
      {
        key: "p",
        ctrlKey: true,
        metaKey: false,
        altKey: false,
        shiftKey: false,
      },
      "Mod+P",
    ],
    [
      {
        key: "Enter",
        ctrlKey: false,
        metaKey: true,
        altKey: true,
        shiftKey: true,
      },
      "Mod+Alt+Shift+Enter",
    ],
    [
      {
        key: "Shift",
        ctrlKey: true,
        metaKey: false,
        altKey: false,
        shiftKey: true,
      },
      "Mod+Shift",
    ],
  ])("turns a key press into shortcut text", (press, text) => {
    expect(shortcutFromKeyPress(press)).toBe(text);
  });

  it("refuses a shortcut another command holds and lets an empty one through", () => {
    expect(assignShortcut(defaultKeybindings, "bold", "Mod+P")).toEqual({
      error: "Mod+P is already assigned to Command Palette.",
    });
    const emptied = assignShortcut(defaultKeybindings, "bold", "");
    expect(
      "keybindings" in emptied && shortcutOf(emptied.keybindings, "bold"),
    ).toBe("");
    const second =
      "keybindings" in emptied
        ? assignShortcut(emptied.keybindings, "italic", "")
        : emptied;
    expect("keybindings" in second).toBe(true);
  });

  it.each([
    [200, 1.75],
    [0.1, 0.75],
    ["1.5", 1.5],
    ["abc", 1.25],
  ])("clamps the dock tab scale %s to %s", (value, scale) => {
    expect(clampDockTabScale(value)).toBe(scale);
  });
});
