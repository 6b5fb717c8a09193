import { describe, expect, it, vi } from "vitest";
import type { StoryProject } from "../model/project";
import { createExportImportCallbacks } from "./exportImport";
import { createLocalExplorerCallbacks } from "./localExplorer";
import { createSidePanelActions } from "./sidePanelActions";
import { sampleProject, setUpRoot, UNIVERSE } from "./testing/flowHarness";

function panels(
  options: Parameters<typeof setUpRoot>[0] & {
    readonly imported?: unknown[];
  } = {},
) {
  const root = setUpRoot(options);
  const reopened: string[] = [];
  const storage = {
    importUniverseAssets: vi.fn(async () => options.imported ?? []),
    initializePropertiesFile: vi.fn(async () => ({ ok: true })),
  };
  const base = {
    store: root.store,
    commits: root.commitsApi,
    showStatus: root.showStatus,
    confirm: root.confirm,
  };
  const actions = createSidePanelActions({
    ...base,
    onSelect: root.onSelect,
    localExplorer: createLocalExplorerCallbacks({
      ...base,
      storage: root.storage,
      onSelect: root.onSelect,
    }),
    exportImport: createExportImportCallbacks({
      ...base,
      dialogs: {
        exportTextDialog: async () => undefined,
        exportRuntimeDialog: async () => undefined,
      },
    }),
    storage: storage as never,
    reopenUniverse: async () => {
      reopened.push("again");
    },
    uuid: () => "uuid-1",
  });
  return { ...root, actions, storage, reopened };
}

describe("side panel actions", () => {
  it("turns off dialogue triggers with presentation, and merges a type's older entry into its property entry", () => {
    const project: StoryProject = {
      ...sampleProject,
      logicPropertyOverrides: [
        {
          propertyId: "property:mood",
          source: "local",
          entityPresentable: true,
          dialogueTrigger: true,
        },
        { propertyId: "type:character", source: "canon", location: false },
      ],
      logicTypeOverrides: [
        { typeId: "character", source: "canon", grantable: true },
        { typeId: "item", source: "canon", grantable: false },
      ],
    };
    const { actions, commits } = panels({ project });
    actions.onUpdateLogicPropertyOverride("property:mood", "local", {
      entityPresentable: false,
    });
    actions.onUpdateLogicTypeOverride("type:character", "canon", {
      location: true,
    });
    expect(commits.map((commit) => commit.label)).toEqual([
      "Updated property capability",
      "Updated type capability",
    ]);
    const [first, second] = commits.map((commit) => commit.project);
    expect(first.logicPropertyOverrides?.[0]).toEqual({
      propertyId: "property:mood",
      source: "local",
      entityPresentable: false,
      dialogueTrigger: false,
    });
    expect(second.logicPropertyOverrides?.[1]).toEqual({
      propertyId: "type:character",
      source: "canon",
      grantable: true,
      location: true,
    });
    expect(second.logicTypeOverrides).toEqual([
      { typeId: "item", source: "canon", grantable: false },
    ]);
  });

  it("imports assets as UnCanon entries with the count in the status", async () => {
    const { actions, commits, statuses } = panels({
      imported: [
        {
          name: "gull.png",
          path: ".orvanel/assets/image/gull.png",
          kind: "image",
        },
      ],
    });
    await actions.onImportAssets();
    expect(commits[0].label).toBe("Imported UnCanon assets");
    expect(commits[0].project.assets.at(-1)).toMatchObject({
      path: ".orvanel/assets/image/gull.png",
      origin: "uncanon",
    });
    expect(statuses).toEqual(["Imported 1 UnCanon asset."]);
  });

  it.each<[string, Parameters<typeof panels>[0], string[]]>([
    [
      "without a universe",
      { universe: false },
      ["Open a universe before importing assets."],
    ],
    ["when nothing was picked", {}, []],
  ])("imports no assets %s", async (_, options, statuses) => {
    const root = panels(options);
    await root.actions.onImportAssets();
    expect(root.commits).toEqual([]);
    expect(root.statuses).toEqual(statuses);
  });

  it("writes the default properties file and reads the universe again", async () => {
    const { actions, storage, reopened } = panels();
    const info = vi.spyOn(console, "info").mockImplementation(() => undefined);
    actions.onInitializeProperties();
    await vi.waitFor(() => expect(reopened).toEqual(["again"]));
    expect(storage.initializePropertiesFile).toHaveBeenCalledWith(UNIVERSE);
    info.mockRestore();
  });
});
