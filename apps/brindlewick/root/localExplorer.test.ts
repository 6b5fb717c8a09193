import { parse } from "yaml";
import { describe, expect, it } from "vitest";
import type { LocalExplorerEntity, StoryProject } from "../model/project";
import {
  createLocalEntity,
  createLocalExplorerCallbacks,
  entitySlug,
  normalizeFolder,
  PUBLICATION_BLOCKED,
  publicationContent,
  publicationPath,
} from "./localExplorer";
import { NOW, sampleProject, setUpRoot } from "./testing/flowHarness";

function explorer(options: Parameters<typeof setUpRoot>[0] = {}) {
  const root = setUpRoot(options);
  const callbacks = createLocalExplorerCallbacks({
    store: root.store,
    commits: root.commitsApi,
    storage: root.storage,
    onSelect: root.onSelect,
    showStatus: root.showStatus,
    confirm: root.confirm,
    clock: root.clock,
  });
  return { ...root, callbacks };
}

const withEntity = (
  entity: Partial<LocalExplorerEntity>,
  project: StoryProject = sampleProject,
): StoryProject => ({
  ...project,
  localExplorerEntities: [
    ...project.localExplorerEntities,
    {
      id: "place:tavern",
      type: "place",
      name: "Tavern",
      status: "draft",
      tags: [],
      aliases: [],
      properties: {},
      body: "",
      ...entity,
    },
  ],
});

describe("local explorer entities", () => {
  it.each([
    ["  Tavern of the Gull ", "tavern-of-the-gull"],
    ["Über_Haus--2", "ber_haus--2"],
    ["!!!", "entity"],
    ["", "entity"],
  ])("slugs %j as %j", (name, slug) => {
    expect(entitySlug(name)).toBe(slug);
  });

  it("creates a draft entity selected for the inspector, then numbers a second one of that name", () => {
    const { callbacks, commits } = explorer();
    callbacks.onCreateEntity("place", "Tavern");
    expect(commits[0].label).toBe("Created local Explorer entity");
    expect(commits[0].selection).toEqual({
      type: "explorerEntity",
      id: "place:tavern",
    });
    expect(commits[0].project.localExplorerEntities).toEqual([
      {
        id: "place:tavern",
        type: "place",
        name: "Tavern",
        status: "draft",
        tags: [],
        aliases: [],
        properties: {},
        body: "",
        createdAt: NOW.toISOString(),
        updatedAt: NOW.toISOString(),
      },
    ]);
    callbacks.onCreateEntity("place", "Tavern");
    // One local entity and the sample's two canon references exist: n = 3 + 1.
    expect(
      commits[1].project.localExplorerEntities.map((entity) => entity.id),
    ).toEqual(["place:tavern", "place:tavern-4"]);
  });

  it("takes a colliding canon reference's id into account", () => {
    const { project } = createLocalEntity(sampleProject, "item", "Lantern");
    expect(project.localExplorerEntities.map((entity) => entity.id)).toEqual([
      "item:lantern-3",
    ]);
  });

  it.each([
    ["type:place", "Place"],
    ["place", "Place"],
    ["locl:place", "Place"],
  ])(
    "names a default entity after the entity-type property %s",
    (propertyId, name) => {
      const project: StoryProject = {
        ...sampleProject,
        localExplorerProperties: [
          { id: propertyId, label: "Place", valueType: "entity-type" },
          { id: "type:other", label: "Other", valueType: "entity-type" },
        ],
      };
      expect(createLocalEntity(project, "place").entity).toMatchObject({
        id: "place:place",
        name,
      });
      expect(createLocalEntity(project, "place", "Inn").entity.name).toBe(
        "Inn",
      );
    },
  );

  it("deletes an entity only when the question is answered yes, clearing the selection", async () => {
    const project = withEntity({});
    const declined = explorer({ project, answer: false });
    await declined.callbacks.onDeleteEntity("place:tavern");
    expect(declined.asked).toEqual(['Delete local entity "Tavern"?']);
    expect(declined.commits).toEqual([]);

    const accepted = explorer({ project });
    accepted.store.set((state) => ({
      ...state,
      selection: { type: "explorerEntity", id: "place:tavern" },
    }));
    await accepted.callbacks.onDeleteEntity("place:tavern");
    expect(accepted.commits.map((commit) => commit.label)).toEqual([
      "Deleted local Explorer entity",
    ]);
    expect(accepted.commits[0].project.localExplorerEntities).toEqual([]);
    expect(accepted.store.get().selection).toBeUndefined();
  });

  it("creates entity types and properties as local properties selected for the inspector", () => {
    const { callbacks, commits } = explorer();
    callbacks.onCreateEntityType();
    callbacks.onCreateProperty();
    expect(
      commits.map(({ label, selection, project }) => ({
        label,
        selection,
        property: project.localExplorerProperties.at(-1),
      })),
    ).toEqual([
      {
        label: "Created local entity type",
        selection: {
          type: "explorerProperty",
          id: expect.stringMatching(/^type:local-/),
          source: "local",
        },
        property: expect.objectContaining({
          label: "New entity type",
          valueType: "entity-type",
        }),
      },
      {
        label: "Created local Explorer property",
        selection: {
          type: "explorerProperty",
          id: expect.stringMatching(/^property:local-/),
          source: "local",
        },
        property: expect.objectContaining({
          label: "New local property",
          valueType: "text",
        }),
      },
    ]);
  });

  it("patches a local record with the time of the edit and leaves an unknown id alone", () => {
    const { callbacks, commits } = explorer({ project: withEntity({}) });
    callbacks.onUpdateLocalExplorerEntity("place:tavern", {
      body: "Smoky.",
      id: "renamed",
    });
    expect(commits[0].project.localExplorerEntities[0]).toMatchObject({
      id: "place:tavern",
      body: "Smoky.",
      updatedAt: NOW.toISOString(),
    });
    callbacks.onUpdateLocalExplorerEntity("place:missing", { body: "x" });
    expect(commits).toHaveLength(1);
  });
});

describe("publication of a local entity", () => {
  it.each([
    [" \\Lore\\.\\Places/../ ", "Lore/Places"],
    ["/", ""],
    ["a//b/./c/", "a/b/c"],
  ])("normalises the folder %j to %j", (folder, normal) => {
    expect(normalizeFolder(folder)).toBe(normal);
  });

  it.each<[string, Partial<StoryProject>, unknown, string]>([
    ["no folder anywhere", {}, undefined, "Entities/place/tavern.md"],
    [
      "the local type's folder",
      {
        localExplorerProperties: [
          {
            id: "type:place",
            valueType: "entity-type",
            suggestedFolder: "/World/Places/",
          },
        ],
      },
      undefined,
      "World/Places/tavern.md",
    ],
    [
      "the configured entity type's folder",
      {},
      {
        entityTypes: {
          definitions: [{ id: "place", suggestedFolder: "Locations" }],
        },
      },
      "Locations/tavern.md",
    ],
  ])("places the note by %s", (_, patch, config, path) => {
    const project = withEntity({}, { ...sampleProject, ...patch });
    expect(
      publicationPath(project, project.localExplorerEntities[0], config),
    ).toBe(path);
  });

  it("writes front matter of the fields and properties, then the body, with no run of blank lines", () => {
    const text = publicationContent({
      id: "place:tavern",
      type: "place",
      name: "Tavern",
      status: "draft",
      tags: ["inn"],
      aliases: [],
      properties: { region: "Harbor" },
      body: "\n\n\nSmoky.\n\n\n\nLoud.",
    });
    const [, yamlText, body] = text.split(/^---\n/m);
    expect(text.startsWith("---\n")).toBe(true);
    expect(parse(yamlText)).toEqual({
      id: "place:tavern",
      type: "place",
      name: "Tavern",
      status: "draft",
      tags: ["inn"],
      region: "Harbor",
    });
    expect(Object.keys(parse(yamlText))).toEqual([
      "id",
      "type",
      "name",
      "status",
      "tags",
      "region",
    ]);
    expect(body).toBe("\nSmoky.\n\nLoud.");
  });

  it("publishes a new note create-only and records where", async () => {
    const root = explorer({ project: withEntity({ body: "Smoky." }) });
    await root.callbacks.onPublishEntity("place:tavern");
    expect(root.writes).toEqual([
      {
        path: "Entities/place/tavern.md",
        content: expect.stringContaining("Smoky."),
        expectedModifiedMs: undefined,
        createOnly: true,
      },
    ]);
    expect(root.commits[0].label).toBe("Published local Explorer entity");
    expect(root.commits[0].project.localExplorerEntities[0]).toMatchObject({
      publishedPath: "Entities/place/tavern.md",
      publishedAt: NOW.toISOString(),
      exportedPath: "Entities/place/tavern.md",
    });
    expect(root.statuses).toEqual([
      "Published Tavern in Entities/place/tavern.md. Reload the universe to see it as Canon.",
    ]);
  });

  it.each<[string, Parameters<typeof setUpRoot>[0]]>([
    [
      "the universe listing holds the target file",
      {
        disk: {
          "Entities/place/tavern.md": { content: "mine", modifiedMs: 5 },
        },
      },
    ],
    [
      "the canon index holds the entity's id",
      {
        indexRefs: [{ id: "place:tavern", kind: "place" }],
      },
    ],
  ])("is blocked when %s", async (_, options) => {
    const root = explorer({ project: withEntity({}), ...options });
    await root.callbacks.onPublishEntity("place:tavern");
    expect(root.statuses).toEqual([PUBLICATION_BLOCKED]);
    expect(root.writes).toEqual([]);
    expect(root.commits).toEqual([]);
  });

  it("is blocked, writing nothing, when the file appeared after the universe was read", async () => {
    const root = explorer({ project: withEntity({}) });
    root.disk.set("Entities/place/tavern.md", {
      content: "theirs",
      modifiedMs: 9,
    });
    await root.callbacks.onPublishEntity("place:tavern");
    expect(root.statuses).toEqual([PUBLICATION_BLOCKED]);
    expect(root.disk.get("Entities/place/tavern.md")?.content).toBe("theirs");
    expect(root.commits).toEqual([]);
  });

  it("shows a failed write as the error and records nothing", async () => {
    const root = explorer({ project: withEntity({}), failWith: "Disk full." });
    await root.callbacks.onPublishEntity("place:tavern");
    expect(root.store.get().error).toBe("Disk full.");
    expect(root.commits).toEqual([]);
  });
});
