// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import {
  act,
  cleanup,
  fireEvent,
  render,
  screen,
} from "@testing-library/react";
import { useState } from "react";
import { sampleProjectInput } from "../model/fixtures/sampleProject";
import {
  draftKey,
  editDraft,
  saveDraftInto,
  type ManualInspectorDraft,
} from "../model/inspectorDrafts";
import { updateLogicPropertyOverride } from "../model/logicCapabilityEdits";
import { normalizeProject } from "../model/normalizeProject";
import { nodeIds, type StoryProject } from "../model/project";
import { buildStoryFileSet } from "../model/storyFiles";
import type { StorySelection } from "../model/storySelection";
import { StoryInspectorForm } from "./StoryInspectorForm";

afterEach(cleanup);

type Json = Record<string, any>; // story.json, read field by field below

const TYPE = "type:local-place";
const MOOD = "property:local-mood";
const TRAITS = "property:local-traits";
const OWNER = "property:local-owner";

function fixture(): StoryProject {
  return normalizeProject({
    ...(sampleProjectInput as object),
    localExplorerProperties: [
      {
        id: TYPE,
        label: "Place",
        valueType: "entity-type",
        appliesToTypes: [],
      },
      {
        id: MOOD,
        label: "Mood",
        valueType: "select",
        appliesToTypes: ["place"],
        options: [
          { value: "calm", label: "Calm" },
          { value: "grim", label: "Grim" },
        ],
      },
      {
        id: TRAITS,
        label: "Traits",
        valueType: "multiselect",
        appliesToTypes: [],
        options: [
          { value: "old", label: "Old" },
          { value: "wet", label: "Wet" },
          { value: "loud", label: "Loud" },
        ],
      },
      {
        id: OWNER,
        label: "Owner",
        valueType: "entity-ref",
        appliesToTypes: ["place"],
        targetTypes: ["character"],
      },
    ],
    localExplorerEntities: [
      { id: "place:tavern", name: "Tavern", type: "place", properties: {} },
      { id: "road:coast", name: "Coast road", type: "road", properties: {} },
    ],
    assets: [
      {
        id: "asset:bar",
        name: "Bar.png",
        path: "Images/Bar.png",
        kind: "image",
      },
      {
        id: "asset:door",
        name: "Door.png",
        path: "Images/Door.png",
        kind: "image",
      },
      {
        id: "asset:song",
        name: "Song.mp3",
        path: "Audio/Song.mp3",
        kind: "audio",
      },
    ],
    logicPropertyOverrides: [
      // Places are locations, so their entities keep a gallery of images.
      { propertyId: "type:place", source: "local", location: true },
      {
        propertyId: "type:item",
        source: "canon",
        entityPresentable: true,
        dialogueTrigger: true,
      },
      {
        propertyId: OWNER,
        source: "local",
        entityPresentable: true,
        dialogueTrigger: true,
      },
    ],
  } as never);
}

const storyJson = (project: StoryProject): Json => {
  const set = buildStoryFileSet(
    project,
    ".orvanel/.brindlewick/stories/harbor",
  );
  if (!set.ok) throw new Error(set.message);
  const file = set.files.find((entry) => entry.path.endsWith("/story.json"));
  return JSON.parse(file!.content) as Json;
};

/** The form with the root's draft and commit paths: drafts are edited apart and copied in on save. */
function renderForm(selection: StorySelection) {
  const state = {
    project: fixture(),
    labels: [] as string[],
    save: () => undefined as void,
  };
  function Harness() {
    const [project, setProject] = useState(state.project);
    const [drafts, setDrafts] = useState<Record<string, ManualInspectorDraft>>(
      {},
    );
    state.project = project;
    state.save = () => {
      const draft = drafts[draftKey(selection)!];
      if (!draft) return;
      state.labels.push("Saved inspector changes");
      setProject(normalizeProject(saveDraftInto(project, draft)));
      setDrafts({});
    };
    return (
      <StoryInspectorForm
        project={project}
        nodes={[]}
        edges={[]}
        files={[
          {
            id: "file:runtime",
            label: "Runtime package",
            detail: "",
            group: "runtime",
          },
        ]}
        selection={selection}
        canvasLayerMode="visual"
        primaryLocale="en"
        commitProjectChange={async (label, change) => {
          state.labels.push(label);
          setProject(
            normalizeProject("sequences" in change ? change : change.project),
          );
          return true;
        }}
        onApplyVesket={() => ({ errors: [], warnings: [] })}
        explorer={{
          onUpdateLogicPropertyOverride: (id, source, patch) => {
            state.labels.push("Updated property capability");
            setProject(
              updateLogicPropertyOverride(project, id, source, patch).project,
            );
          },
        }}
        drafts={{
          drafts,
          onEdit: (draftSelection, edit) =>
            setDrafts((all) => editDraft(all, project, draftSelection, edit)),
          onSave: () => undefined,
        }}
      />
    );
  }
  render(<Harness />);
  return state;
}

const typeInto = (label: string, value: string) =>
  fireEvent.change(screen.getByLabelText(label), { target: { value } });
/** Chooses an entry of a search picker: types the query, then clicks the result whose name matches. */
const pickFrom = (title: string, query: string, result: RegExp) => {
  fireEvent.change(screen.getByRole("searchbox", { name: title }), {
    target: { value: query },
  });
  fireEvent.click(screen.getByRole("option", { name: result }));
};
const entity: StorySelection = { type: "explorerEntity", id: "place:tavern" };
const tavern = (json: Json) =>
  json.localExplorerEntities.find((entry: Json) => entry.id === "place:tavern");

describe("explorer forms edit a draft that reaches story.json when saved", () => {
  it.each([
    {
      name: "entity name",
      selection: entity,
      edit: () => typeInto("Name", "Old Tavern"),
      read: (json: Json) => tavern(json).name,
      expected: "Old Tavern",
    },
    {
      name: "entity tags, trimmed and without empty parts",
      selection: entity,
      edit: () => typeInto("Tags", " inn, , port "),
      read: (json: Json) => tavern(json).tags,
      expected: ["inn", "port"],
    },
    {
      name: "a select property of the entity's type",
      selection: entity,
      edit: () => typeInto("Mood", "grim"),
      read: (json: Json) => tavern(json).properties[MOOD],
      expected: "grim",
    },
    {
      name: "multiselect options in the order they were checked",
      selection: entity,
      edit: () => {
        fireEvent.click(screen.getByLabelText("Loud"));
        fireEvent.click(screen.getByLabelText("Old"));
      },
      read: (json: Json) => tavern(json).properties[TRAITS],
      expected: ["loud", "old"],
    },
    {
      name: "an entity reference offers only its target kinds",
      selection: entity,
      edit: () => {
        const options = [
          ...(screen.getByLabelText("Owner") as HTMLSelectElement).options,
        ];
        expect(options.map((option) => option.value)).toEqual([
          "",
          "character:mara",
        ]);
        typeInto("Owner", "character:mara");
      },
      read: (json: Json) => tavern(json).properties[OWNER],
      expected: "character:mara",
    },
    {
      name: "a location's gallery takes an existing image",
      selection: entity,
      edit: () => {
        const offered = [
          ...(
            screen.getByLabelText(
              "Attach an existing image…",
            ) as HTMLSelectElement
          ).options,
        ].map((option) => option.value);
        expect(offered).toEqual(["", "asset:bar", "asset:door"]);
        typeInto("Attach an existing image…", "asset:door");
        typeInto("Attach an existing image…", "asset:bar");
        fireEvent.click(
          screen.getByRole("button", { name: "Remove Door.png" }),
        );
      },
      read: (json: Json) => tavern(json).imageGallery,
      expected: ["asset:bar"],
    },
    {
      name: "entity body",
      selection: entity,
      edit: () => typeInto("Body", "Smoke and song."),
      read: (json: Json) => tavern(json).body,
      expected: "Smoke and song.",
    },
    {
      name: "a local type's name on its type property",
      selection: {
        type: "explorerType",
        id: "local-place",
        source: "local",
      } as StorySelection,
      edit: () => typeInto("Name", "Venue"),
      read: (json: Json) =>
        json.localExplorerProperties.find(
          (property: Json) => property.id === TYPE,
        ).label,
      expected: "Venue",
    },
    {
      name: "a local property's applied types",
      selection: {
        type: "explorerProperty",
        id: MOOD,
        source: "local",
      } as StorySelection,
      edit: () => typeInto("Applies to types", "place, road"),
      read: (json: Json) =>
        json.localExplorerProperties.find(
          (property: Json) => property.id === MOOD,
        ).appliesToTypes,
      expected: ["place", "road"],
    },
  ])("$name", ({ selection, edit, read, expected }) => {
    const state = renderForm(selection);
    const before = read(storyJson(state.project));
    act(edit);
    // Nothing reaches the story before the draft is saved.
    expect(read(storyJson(state.project))).toEqual(before);
    act(() => state.save());
    expect(read(storyJson(state.project))).toEqual(expected);
    expect(state.labels).toEqual(["Saved inspector changes"]);
  });

  it("an entity whose type is no location has no gallery", () => {
    renderForm({ type: "explorerEntity", id: "road:coast" });
    expect(screen.getByRole("heading", { name: "Local Entity" })).toBeTruthy();
    expect(screen.queryByRole("region", { name: "Image gallery" })).toBeNull();
  });

  it("choosing Not set removes the value", () => {
    const state = renderForm(entity);
    act(() => typeInto("Mood", "calm"));
    act(() => typeInto("Mood", ""));
    act(() => state.save());
    expect(MOOD in tavern(storyJson(state.project)).properties).toBe(false);
  });
});

describe("capability cards commit at once", () => {
  it("turning 'Can be used as character' off also clears the dialogue trigger", () => {
    const state = renderForm({
      type: "explorerProperty",
      id: OWNER,
      source: "local",
    });
    const card = screen.getByRole("button", {
      name: /Can be used as character/,
    });
    expect(card.getAttribute("aria-pressed")).toBe("true");
    act(() => fireEvent.click(card));
    const override = storyJson(state.project).logicPropertyOverrides.find(
      (entry: Json) => entry.propertyId === OWNER,
    );
    expect(override).toMatchObject({
      entityPresentable: false,
      dialogueTrigger: false,
    });
    expect(state.labels).toEqual(["Updated property capability"]);
    expect(
      screen.queryByRole("button", { name: /Dialogue trigger source/ }),
    ).toBeNull();
  });
});

describe("other selections", () => {
  it("a file entry shows its label, group and detail", () => {
    renderForm({ type: "file", id: "file:runtime" });
    expect(
      screen.getByRole("heading", { name: "Runtime package" }),
    ).toBeTruthy();
    expect(screen.getByText("runtime")).toBeTruthy();
    expect(screen.getByText("none")).toBeTruthy();
  });

  it("a dialogue trigger's present entity is added to the event and its action stored", () => {
    const state = renderForm({
      type: "node",
      id: nodeIds.dialogueStart("event:docks", "t1"),
    });
    const docks = () =>
      state.project.events.find((event) => event.id === "event:docks")!;
    // Mara starts the dialogue but is no trigger; lantern is one, through its type.
    expect(
      screen.getByText(/This entity is not configured as a Dialogue Trigger/),
    ).toBeTruthy();
    expect(docks().presentEntityRefs ?? []).not.toContain("item:lantern");
    act(() => pickFrom("Present entity", "lantern", /Lantern/));
    expect(docks().presentEntityRefs).toContain("item:lantern");
    expect(
      screen.queryByText(/This entity is not configured as a Dialogue Trigger/),
    ).toBeNull();
    act(() => typeInto("Trigger action", "talk"));
    expect(docks().dialogueStarts[0].source).toEqual({
      kind: "canonRef",
      id: "item:lantern",
      propertyId: "talk",
    });
    act(() =>
      fireEvent.click(screen.getByRole("button", { name: "Clear speaker" })),
    );
    expect(docks().dialogueStarts[0].source).toBeUndefined();
  });
});
