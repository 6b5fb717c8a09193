import { describe, expect, it } from "vitest";
import { snapshotFromFiles } from "../../model/fixtures/snapshotBuilder";
import { buildVaultIndex } from "../../model/vaultIndex";
import {
  appearanceText,
  configWithField,
  fieldTypeOf,
  inheritanceCandidates,
  needsFirstSetup,
  notesAppearancePath,
  preparePropertiesConfig,
  rememberedAppearance,
  withUniverseAppearance,
  worldbuildingConfig,
} from "./universeLifecycle";
import { parseWorkspaceSettings } from "./workspaceSettings";

const indexOf = (files: Record<string, string>) =>
  buildVaultIndex(
    snapshotFromFiles({ rootPath: "/u/Realm", files, modifiedMs: 1 }),
  );
const defaults = parseWorkspaceSettings(null);

describe("the appearance file", () => {
  const stored = {
    version: 1,
    theme: "halvenmoor-dark",
    editor: { lineNumbers: false },
    graph: { showLabels: false },
  };
  const universe = indexOf({
    "a.md": "# A\n",
    [notesAppearancePath]: JSON.stringify(stored),
  });

  it("is not written again when a universe is opened with its own look", () => {
    const merged = withUniverseAppearance(
      defaults,
      universe.vaultAppearanceSettings,
    );
    expect(merged.theme).toBe("halvenmoor-dark");
    expect(merged.editor.lineNumbers).toBe(false);
    expect(appearanceText(merged)).toBe(rememberedAppearance(universe));
    // Settings outside the look (recents, sessions) survive the merge.
    const withRecents = { ...defaults, recentUniverses: ["/u/Other"] };
    expect(
      withUniverseAppearance(withRecents, universe.vaultAppearanceSettings)
        .recentUniverses,
    ).toEqual(["/u/Other"]);
  });

  it("follows a change of the look, and a universe without a file remembers none", () => {
    const merged = withUniverseAppearance(
      defaults,
      universe.vaultAppearanceSettings,
    );
    const changed = appearanceText({ ...merged, theme: "halvenmoor-light" });
    expect(changed).not.toBe(rememberedAppearance(universe));
    expect(JSON.parse(changed)).toMatchObject({
      version: 1,
      theme: "halvenmoor-light",
    });
    expect(changed.endsWith("}\n")).toBe(true);
    expect(rememberedAppearance(indexOf({ "a.md": "x" }))).toBeNull();
    expect(withUniverseAppearance(defaults, undefined)).toBe(defaults);
  });
});

describe("creating and opening universes", () => {
  it("offers recent desktop universes that are not missing to inherit from", () => {
    const settings = {
      ...defaults,
      recentUniverses: ["/u/A", "browser:Notes", "/u/Gone", "/u/B"],
      recentUniverseProfiles: {
        "/u/A": { name: "Ash", icon: { type: "preset", value: "book" } },
      },
    };
    expect(inheritanceCandidates(settings, new Set(["/u/Gone"]))).toEqual([
      {
        path: "/u/A",
        profile: { name: "Ash", icon: { type: "preset", value: "book" } },
      },
      { path: "/u/B", profile: null },
    ]);
    expect(
      inheritanceCandidates(
        { ...settings, recentUniverses: ["browser:x", "/u/Gone"] },
        new Set(["/u/Gone"]),
      ),
    ).toEqual([]);
  });

  it.each([
    ["a plain folder", { "a.md": "x" }, true],
    [
      "only the appearance file",
      { "a.md": "x", [notesAppearancePath]: "{}" },
      true,
    ],
    [
      "the reader's appearance besides",
      {
        "a.md": "x",
        [notesAppearancePath]: "{}",
        ".orvanel/.tessarium/appearance.json": '{"version":1}',
      },
      true,
    ],
    [
      "the reader's site settings",
      { ".orvanel/.tessarium/settings.json": '{"specVersion":"0.1"}' },
      false,
    ],
    ["a properties file", { ".orvanel/properties.json": "{}" }, false],
    ["a profile", { ".orvanel/universe.json": '{"name":"R"}' }, false],
    ["a template", { ".orvanel/templates/character.md": "---\n---\n" }, false],
  ])("opens the settings by itself for %s: %s", (_, files, expected) => {
    expect(needsFirstSetup(indexOf(files))).toBe(expected);
  });
});

describe("the properties configuration", () => {
  it("is refused with its validation messages, else written with a final newline", () => {
    const valid = preparePropertiesConfig(worldbuildingConfig());
    expect(valid.ok && valid.text.endsWith("}\n")).toBe(true);
    const broken = worldbuildingConfig();
    const invalid = preparePropertiesConfig({
      ...broken,
      customFields: {
        ...broken.customFields,
        definitions: [
          { id: "mood", label: "Mood", type: "select", required: false },
          { id: "mood", label: "Mood", type: "text", required: false },
        ],
      },
    });
    expect(invalid.ok).toBe(false);
    if (!invalid.ok) expect(invalid.message).not.toBe("");
  });

  it.each([
    [true, "boolean"],
    [3, "number"],
    [["a"], "multiselect"],
    ["x", "text"],
    [null, "text"],
  ])("types a field from its sample %j as %s", (sample, type) => {
    expect(fieldTypeOf(sample)).toBe(type);
  });

  it("adds a field as a global custom field, to the Worldbuilding configuration when there is none", () => {
    const added = configWithField(indexOf({ "a.md": "x" }), "mood", ["calm"]);
    expect(added.customFields.globalFields).toContain("mood");
    expect(
      added.customFields.definitions.find((field) => field.id === "mood")?.type,
    ).toBe("multiselect");
    expect(added.entityTypes.definitions).toEqual(
      worldbuildingConfig().entityTypes.definitions,
    );
  });
});
