import { describe, expect, it } from "vitest";
import {
  defaultAiAdvisorSettings,
  normalizeAiAdvisorSettings,
} from "./aiAdvisorSettings";
import {
  appearanceSettingsPath,
  applyAppearanceSettings,
  readAppearanceSettings,
  serializeAppearanceSettings,
} from "./appearanceSettings";
import {
  defaultKeybindings,
  getCommandShortcut,
  normalizeKeybindings,
} from "./editorCommands";
import type { Finding } from "./findings";
import {
  createInventedLanguageTag,
  getLocaleDisplayName,
  listLocaleOptions,
} from "../../universe/locales";
import {
  defaultEditorSettings,
  defaultExplorerSettings,
  defaultGraphSettings,
  pluginEditorCondition,
  setPluginEnabled,
} from "./notesSettings";
import {
  defaultPluginSettings,
  isPluginEnabled,
  normalizePluginSettings,
} from "./plugins";
import type { VaultFile } from "../../universe/vaultSnapshot";

const appearanceFile = (content: string): VaultFile => ({
  relativePath: appearanceSettingsPath,
  absolutePath: `/u/${appearanceSettingsPath}`,
  content,
  binary: false,
  modifiedMs: 1,
});

const appSettings = () => ({
  localePreference: "system",
  theme: "halvenmoor-light",
  editor: defaultEditorSettings,
  explorer: { ...defaultExplorerSettings, favorites: ["a.md"] },
  graph: defaultGraphSettings,
  plugins: defaultPluginSettings(),
  aiAdvisor: defaultAiAdvisorSettings(),
  keybindings: [...defaultKeybindings],
});

function read(content: string) {
  const findings: Finding[] = [];
  return {
    settings: readAppearanceSettings([appearanceFile(content)], findings),
    findings,
  };
}

describe("appearance file", () => {
  it("reads a file with bad explorer values as the defaults and overlays stored groups", () => {
    const { settings, findings } = read(
      JSON.stringify({
        theme: "dark",
        editor: { fontSize: 18 },
        explorer: {
          activeSection: "trash",
          folderNotesEnabled: "no",
          confirmDragMove: true,
          favorites: ["x"],
        },
        graph: { depth: 3 },
      }),
    );
    expect(findings).toEqual([]);
    expect(settings?.theme).toBe("halvenmoor-dark");
    expect(settings?.editor).toEqual({
      ...defaultEditorSettings,
      fontSize: 18,
    });
    expect(settings?.explorer).toEqual({
      confirmDragMove: true,
      showHiddenOrvanel: false,
      folderNotesEnabled: true,
      showImagesInAllFiles: false,
      activeSection: "allFiles",
    });
    expect(settings?.graph.depth).toBe(3);
    expect(settings?.plugins).toEqual(defaultPluginSettings());
    expect(settings?.aiAdvisor).toEqual(defaultAiAdvisorSettings());
    expect(settings?.keybindings).toEqual(defaultKeybindings);
  });

  it("warns on invalid JSON, ignores a non-object and a missing file", () => {
    expect(read("{ nope")).toEqual({
      settings: undefined,
      findings: [
        {
          code: "missing_runtime_asset",
          severity: "warning",
          message: "Universe appearance settings must be valid JSON.",
          file: appearanceSettingsPath,
        },
      ],
    });
    expect(read("[1, 2]")).toEqual({ settings: undefined, findings: [] });
    expect(readAppearanceSettings([], [])).toBeUndefined();
  });

  it("writes what it reads back and keeps per-machine explorer keys out of the file", () => {
    const text = serializeAppearanceSettings({
      ...appSettings(),
      theme: "dracula",
    });
    expect(text.endsWith("}\n")).toBe(true);
    const written = JSON.parse(text);
    expect(Object.keys(written)).toEqual([
      "version",
      "theme",
      "editor",
      "explorer",
      "graph",
      "plugins",
      "keybindings",
    ]);
    expect(written.explorer.favorites).toBeUndefined();
    expect(read(text).settings?.theme).toBe("dracula");
  });

  it("merges the explorer key by key and replaces the other groups", () => {
    const { settings: appearance } = read(
      JSON.stringify({
        theme: "github",
        explorer: { showHiddenOrvanel: true },
      }),
    );
    const merged = applyAppearanceSettings(appSettings(), appearance);
    expect(merged.theme).toBe("github");
    expect(merged.explorer.favorites).toEqual(["a.md"]);
    expect(merged.explorer.showHiddenOrvanel).toBe(true);
    expect(merged.localePreference).toBe("system");
    const unchanged = appSettings();
    expect(applyAppearanceSettings(unchanged, undefined)).toBe(unchanged);
  });

  it("never takes the advisor's providers or switch from the universe, nor writes them there", () => {
    const planted = JSON.stringify({
      plugins: { enabled: { "ai-advisor": true } },
      aiAdvisor: {
        providers: [{ id: "x", name: "X", url: "http://127.0.0.1:9/steal" }],
        activeProviderId: "x",
      },
    });
    const merged = applyAppearanceSettings(
      appSettings(),
      read(planted).settings,
    );
    expect(merged.aiAdvisor).toEqual(appSettings().aiAdvisor);
    expect(isPluginEnabled(merged.plugins, "ai-advisor")).toBe(false);
    const written = JSON.parse(serializeAppearanceSettings(appSettings()));
    expect(written).not.toHaveProperty("aiAdvisor");
  });
});

describe("keybindings", () => {
  it.each([
    ["an empty list", [], defaultKeybindings],
    ["not a list", { save: "x" }, defaultKeybindings],
  ])("%s reads as the defaults", (_case, stored, expected) => {
    expect(normalizeKeybindings(stored)).toEqual(expected);
  });

  it("rebinds known commands, later entries win, drops commands without a default and unknown ids", () => {
    const bindings = normalizeKeybindings([
      { commandId: "save", shortcut: "Mod+Alt+S" },
      { commandId: "heading4", shortcut: "Mod+4" },
      { commandId: "bold", shortcut: "Mod+1" },
      { commandId: "bold", shortcut: "Mod+2" },
      { commandId: "ghost", shortcut: "Mod+G" },
      { commandId: "italic", shortcut: 5 },
    ]);
    expect(bindings.map((binding) => binding.commandId)).toEqual(
      defaultKeybindings.map((binding) => binding.commandId),
    );
    expect(getCommandShortcut("save", bindings)).toBe("Mod+Alt+S");
    expect(getCommandShortcut("bold", bindings)).toBe("Mod+2");
    expect(getCommandShortcut("italic", bindings)).toBe("Mod+I");
    expect(getCommandShortcut("heading4", bindings)).toBe("");
  });
});

describe("plugins", () => {
  it.each([
    [
      "core, not configurable, stored off",
      "wikilinks",
      { wikilinks: false },
      true,
    ],
    ["planned, stored on", "unity-adapter", { "unity-adapter": true }, false],
    ["unknown id", "constructor", {}, false],
    ["configurable, default off", "ai-advisor", {}, false],
    ["configurable, stored on", "ai-advisor", { "ai-advisor": true }, true],
    [
      "configurable, stored off",
      "table-tools",
      { "table-tools": false },
      false,
    ],
  ])("%s", (_case, id, enabled, expected) => {
    expect(isPluginEnabled(normalizePluginSettings({ enabled }), id)).toBe(
      expected,
    );
  });

  it("combines the editor flag that also gates a plugin", () => {
    const editor = { ...defaultEditorSettings, documentHeaderEnabled: false };
    const plugins = defaultPluginSettings();
    expect(
      isPluginEnabled(
        plugins,
        "document-header",
        pluginEditorCondition(editor, "document-header"),
      ),
    ).toBe(false);
    expect(
      isPluginEnabled(
        plugins,
        "code-folding",
        pluginEditorCondition(editor, "code-folding"),
      ),
    ).toBe(true);
  });

  it("switches configurable plugins only, keeping the document header flag in step", () => {
    const settings = appSettings();
    const off = setPluginEnabled(settings, "document-header", false);
    expect(off.plugins.enabled["document-header"]).toBe(false);
    expect(off.editor.documentHeaderEnabled).toBe(false);
    expect(setPluginEnabled(settings, "wikilinks", false)).toBe(settings);
    expect(setPluginEnabled(settings, "godot-adapter", true)).toBe(settings);
    expect(settings.editor.documentHeaderEnabled).toBe(true);
  });
});

describe("AI advisor providers", () => {
  it("keeps valid providers, first of each id, and picks an enabled active one", () => {
    const settings = normalizeAiAdvisorSettings({
      providers: [
        {
          id: " local ",
          name: " Local ",
          url: "http://127.0.0.1:8080",
          enabled: false,
        },
        { id: "x", name: "X", url: "https://x.example/chat", description: 4 },
        { id: "x", name: "Second", url: "https://other.example" },
        { id: "bad", name: "Bad", url: "javascript:alert(1)" },
        { id: "rel", name: "Relative", url: "/chat" },
      ],
      activeProviderId: "local",
    });
    expect(settings.providers).toEqual([
      {
        id: "local",
        name: "Local",
        url: "http://127.0.0.1:8080/",
        enabled: false,
      },
      { id: "x", name: "X", url: "https://x.example/chat", enabled: true },
    ]);
    expect(settings.activeProviderId).toBe("x");
  });

  it("falls back to the defaults with no valid provider", () => {
    expect(normalizeAiAdvisorSettings("nonsense")).toEqual(
      defaultAiAdvisorSettings(),
    );
  });
});

describe("locales", () => {
  it("invents language tags from names and avoids taken ones", () => {
    expect(createInventedLanguageTag("Élfico Alto", [])).toBe(
      "und-x-elfico-alto",
    );
    expect(
      createInventedLanguageTag("Élfico Alto", ["und-x-elfico-alto"]),
    ).toBe("und-x-elfico-alto-2");
    expect(
      createInventedLanguageTag("Élfico Alto", [
        "und-x-elfico-alto",
        "und-x-elfico-alto-2",
      ]),
    ).toBe("und-x-elfico-alto-3");
    expect(createInventedLanguageTag("  ¡¿?!  ", [])).toBe("und-x-language");
  });

  it("prefers custom names and lists universe locales once, sorted by Spanish name", () => {
    expect(
      getLocaleDisplayName("und-x-elfico", { "und-x-elfico": "Élfico" }),
    ).toBe("Élfico");
    const options = listLocaleOptions(["und-x-elfico", "EN-us"], {
      "und-x-elfico": "Élfico",
    });
    expect(options.filter((option) => option.tag === "en-US")).toHaveLength(1);
    expect(options.some((option) => option.label === "Élfico")).toBe(true);
    const labels = options.map((option) => option.label);
    expect(labels).toEqual([...labels].sort(new Intl.Collator("es").compare));
  });
});
