// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi, type Mock } from "vitest";
import {
  cleanup,
  fireEvent,
  render,
  screen,
  waitFor,
  within,
} from "@testing-library/react";
import type { ReactElement } from "react";
import { deepFreeze } from "../../universe/deepFreeze";
import { buildTwineHtml } from "../model/exports/twineExport";
import { sampleProjectInput } from "../model/fixtures/sampleProject";
import { normalizeProject } from "../model/normalizeProject";
import type { StoryProject } from "../model/project";
import { AssetsPanel } from "./AssetsPanel";
import { ConnectPanel } from "./ConnectPanel";
import { ExportPanel } from "./ExportPanel";
import { LanguagesEditor } from "./LanguagesEditor";
import { PlayerPanel } from "./PlayerPanel";
import { ProjectDataDrawer } from "./ProjectDataDrawer";
import { ReferencePicker } from "./ReferencePicker";
import { StoriesPanel, type StoriesPanelProps } from "./StoriesPanel";

afterEach(cleanup);

// Two sequences: the lighthouse (branch "Sea") lives in the second, so "Sea" has no events here but one elsewhere.
const project: StoryProject = deepFreeze(
  normalizeProject({
    ...sampleProjectInput,
    sequences: [
      { ...sampleProjectInput.sequences[0], eventIds: ["event:docks"] },
      {
        id: "sequence:act-2",
        name: "Act 2",
        entryEventId: "event:lighthouse",
        eventIds: ["event:lighthouse"],
        branchIds: [],
      },
    ],
    canvas: { ...sampleProjectInput.canvas, activeScope: undefined },
  }),
);

type Spy = Mock<(...args: unknown[]) => void>;
type Spies = Record<string, Spy>;

/** Every callback a panel may call, each a fresh spy the case reads back by name. */
function spies(): Spies {
  return new Proxy({} as Spies, {
    get: (target, key: string) =>
      (target[key] ??= vi.fn<(...args: unknown[]) => void>()),
  });
}

function stories(s: Spies, overrides: Partial<StoriesPanelProps> = {}) {
  return (
    <StoriesPanel
      project={project}
      stories={[
        { id: "harbor", name: "Harbor" },
        { id: "coast", name: "Coast" },
      ]}
      activeStoryId="harbor"
      open
      onToggle={s.onToggle!}
      onSequenceChange={s.onSequenceChange!}
      onStoryChange={s.onStoryChange!}
      onCreateStory={s.onCreateStory!}
      onRenameStory={s.onRenameStory!}
      onDeleteStory={s.onDeleteStory!}
      onCreateSequence={s.onCreateSequence!}
      onRenameSequence={s.onRenameSequence!}
      onDeleteSequence={s.onDeleteSequence!}
      onUpdateSequence={s.onUpdateSequence!}
      onCreateBranch={s.onCreateBranch!}
      onUpdateBranch={s.onUpdateBranch!}
      onDeleteBranch={s.onDeleteBranch!}
      onCreateEventInBranch={s.onCreateEventInBranch!}
      onAssignEventToBranch={s.onAssignEventToBranch!}
      onSelect={s.onSelect!}
      activeOutlineTab="sequence"
      onOutlineTabChange={s.onOutlineTabChange!}
      onNavigatePathNode={s.onNavigatePathNode!}
      {...overrides}
    />
  );
}

const choose = (label: string, value: string) =>
  fireEvent.change(screen.getByLabelText(label), { target: { value } });
const click = (name: string) =>
  fireEvent.click(screen.getByRole("button", { name }));

function exportPanel(s: Spies, collapsed = false) {
  return (
    <ExportPanel
      project={project}
      collapsed={collapsed}
      onCollapsedChange={s.onCollapsedChange!}
      onContextMenu={s.onContextMenu!}
      onExport={s.onExport!}
      onImportTwine={s.onImportTwine!}
      onUpdate={s.onUpdate!}
    />
  );
}

function playerPanel(s: Spies, shown: StoryProject = project) {
  return (
    <PlayerPanel
      project={shown}
      collapsed={false}
      onCollapsedChange={s.onCollapsedChange!}
      onUpdate={s.onUpdate!}
    />
  );
}

function dataDrawer(s: Spies) {
  return (
    <ProjectDataDrawer
      project={{
        ...project,
        projectDataObjects: [
          {
            id: "data:tides",
            classId: project.dataClasses[0]!.id,
            name: "Tide table",
            canonRefs: [],
            fields: {},
            tags: [],
            scope: { global: true },
          },
        ],
      }}
      onSelect={s.onSelect!}
      onCreateDataObject={s.onCreateDataObject!}
      onCreateKnowledgeObject={s.onCreateKnowledgeObject!}
      onClose={s.onClose!}
    />
  );
}

const harborOptions = [
  { id: "character:mara", label: "Mara", detail: "character" },
  { id: "item:lantern", label: "Lantern", detail: "item" },
];

/** The Branches tab with the shore branch expanded. */
const branches = (s: Spies) =>
  stories(s, {
    activeOutlineTab: "branches",
    selectedId: "file:branch:branch:shore",
  });
const inFieldset = (label: string) =>
  within(screen.getByText(label).closest("fieldset")!);

interface PanelCase {
  readonly name: string;
  readonly render: (s: Spies) => ReactElement;
  readonly act: () => void;
  readonly callback: string;
  readonly args: readonly unknown[] | ((project: StoryProject) => void);
}

const panelCases: readonly PanelCase[] = [
  {
    name: "Stories: another story in the story select",
    render: stories,
    act: () => choose("Select active story", "coast"),
    callback: "onStoryChange",
    args: ["coast"],
  },
  {
    name: "Stories: another sequence in the sequence select",
    render: stories,
    act: () => choose("Select active sequence", "sequence:act-2"),
    callback: "onSequenceChange",
    args: ["sequence:act-2"],
  },
  {
    name: "Stories: rename the active sequence",
    render: stories,
    act: () => click("Rename sequence"),
    callback: "onRenameSequence",
    args: ["sequence:act-1"],
  },
  {
    name: "Stories: the entry event field",
    render: stories,
    act: () => choose("Entry Event", ""),
    callback: "onUpdateSequence",
    args: ["sequence:act-1", { entryEventId: undefined }],
  },
  {
    name: "Stories: a new final event in a branch",
    render: (s) =>
      stories(s, {
        activeOutlineTab: "branches",
        selectedId: "file:branch:branch:shore",
      }),
    act: () => click("New Final"),
    callback: "onCreateEventInBranch",
    args: ["branch:shore", "final"],
  },
  {
    name: "Stories: moving an event to another branch",
    render: (s) =>
      stories(s, {
        activeOutlineTab: "branches",
        selectedId: "file:branch:branch:shore",
      }),
    act: () => choose("Branch for Docks", "branch:sea"),
    callback: "onAssignEventToBranch",
    args: ["event:docks", "branch:sea"],
  },
  {
    name: "Stories: a double click on the resize handle",
    render: (s) =>
      stories(s, {
        onResize: s.onResize!,
        onResetWidth: s.onResetWidth!,
        onResizeStateChange: s.onResizeStateChange!,
      }),
    act: () => fireEvent.doubleClick(screen.getByLabelText("Resize Stories")),
    callback: "onResetWidth",
    args: [],
  },
  {
    name: "Stories: the rail of the folded panel",
    render: (s) => stories(s, { open: false }),
    act: () => click("Open Stories"),
    callback: "onToggle",
    args: [],
  },
  {
    name: "Stories: a path node label",
    render: (s) => stories(s, { activeOutlineTab: "paths" }),
    act: () => click("Docks"),
    callback: "onNavigatePathNode",
    args: (node) =>
      expect(node).toMatchObject({ kind: "event", eventId: "event:docks" }),
  },
  {
    name: "Export: the Ink target",
    render: (s) => (
      <ExportPanel
        project={project}
        collapsed={false}
        onCollapsedChange={s.onCollapsedChange!}
        onExport={s.onExport!}
        onImportTwine={s.onImportTwine!}
        onUpdate={s.onUpdate!}
      />
    ),
    act: () => fireEvent.click(screen.getByRole("button", { name: /^Ink/ })),
    callback: "onExport",
    args: ["ink"],
  },
  {
    name: "Export: an engine speaker id",
    render: (s) => (
      <ExportPanel
        project={project}
        collapsed={false}
        onCollapsedChange={s.onCollapsedChange!}
        onExport={s.onExport!}
        onImportTwine={s.onImportTwine!}
        onUpdate={s.onUpdate!}
      />
    ),
    act: () =>
      fireEvent.change(screen.getByPlaceholderText("Engine speaker ID"), {
        target: { value: "npc_mara" },
      }),
    callback: "onUpdate",
    args: (next) =>
      expect(next.engineTargets).toEqual([
        {
          name: "default",
          adapter: "default",
          speakerMappings: { "character:mara": "npc_mara" },
        },
      ]),
  },
  {
    name: "Player: a new profile becomes active",
    render: (s) => (
      <PlayerPanel
        project={project}
        collapsed={false}
        onCollapsedChange={s.onCollapsedChange!}
        onUpdate={s.onUpdate!}
        newId={() => "fixed"}
      />
    ),
    act: () => click("Profile"),
    callback: "onUpdate",
    args: (next) => {
      expect(next.playerProfiles?.map((p) => [p.id, p.name])).toEqual([
        ["player:default", "Player"],
        ["player:fixed", "Player 2"],
      ]);
      expect(next.activePlayerProfileId).toBe("player:fixed");
    },
  },
  {
    name: "Player: a number variable stores a number",
    render: (s) => (
      <PlayerPanel
        project={project}
        collapsed={false}
        onCollapsedChange={s.onCollapsedChange!}
        onUpdate={s.onUpdate!}
      />
    ),
    act: () =>
      fireEvent.change(screen.getByLabelText("gold"), {
        target: { value: "12" },
      }),
    callback: "onUpdate",
    args: (next) =>
      expect(next.playerProfiles?.[0]?.simulation.variables).toEqual({
        gold: 12,
      }),
  },
  {
    name: "Player: a new current event clears the decision",
    render: (s) => (
      <PlayerPanel
        project={{
          ...project,
          playerSimulation: {
            activeNodeId: "event:docks",
            activeDecisionId: "c1",
          },
        }}
        collapsed={false}
        onCollapsedChange={s.onCollapsedChange!}
        onUpdate={s.onUpdate!}
      />
    ),
    act: () => choose("Current event", "event:lighthouse"),
    callback: "onUpdate",
    args: (next) =>
      expect(next.playerProfiles?.[0]?.simulation).toMatchObject({
        activeNodeId: "event:lighthouse",
        activeDecisionId: undefined,
      }),
  },
  {
    name: "Data drawer: a data class button",
    render: (s) => (
      <ProjectDataDrawer
        project={project}
        onSelect={s.onSelect!}
        onCreateDataObject={s.onCreateDataObject!}
        onCreateKnowledgeObject={s.onCreateKnowledgeObject!}
        onClose={s.onClose!}
      />
    ),
    act: () => click(project.dataClasses[1]!.label),
    callback: "onCreateDataObject",
    args: [project.dataClasses[1]!.id],
  },
  {
    name: "Data drawer: the close button",
    render: (s) => (
      <ProjectDataDrawer
        project={project}
        onSelect={s.onSelect!}
        onCreateDataObject={s.onCreateDataObject!}
        onCreateKnowledgeObject={s.onCreateKnowledgeObject!}
        onClose={s.onClose!}
      />
    ),
    act: () => click("Close data drawer"),
    callback: "onClose",
    args: [],
  },
  {
    name: "Reference picker: a multiple choice appends",
    render: (s) => (
      <ReferencePicker
        label="Canon refs"
        options={[
          { id: "character:mara", label: "Mara", detail: "character" },
          { id: "item:lantern", label: "Lantern", detail: "item" },
        ]}
        value={["character:mara"]}
        multiple
        onChange={s.onChange!}
      />
    ),
    act: () => {
      fireEvent.change(screen.getByPlaceholderText("Search canon refs"), {
        target: { value: " ITEM " },
      });
      fireEvent.click(screen.getByRole("button", { name: /^Lantern/ }));
    },
    callback: "onChange",
    args: [["character:mara", "item:lantern"]],
  },
  {
    name: "Languages: an additional language made primary stays once, in front",
    render: (s) => (
      <LanguagesEditor
        value={{ primaryLocale: "en-US", locales: ["en-US", "fr-FR"] }}
        fallbackLocale="en-US"
        onChange={s.onChange!}
      />
    ),
    act: () => choose("Primary language", "fr-FR"),
    callback: "onChange",
    args: [{ primaryLocale: "fr-FR", locales: ["fr-FR", "en-US"] }],
  },
  {
    name: "Assets: the Import button",
    render: (s) => assets(s),
    act: () => {
      fireEvent.click(screen.getByRole("tab", { name: "Files" }));
      click("Import");
    },
    callback: "onImportAssets",
    args: [],
  },
  {
    name: "Assets: creating a local entity",
    render: (s) => assets(s),
    act: () => {
      click("New local entity");
      fireEvent.change(screen.getByPlaceholderText("Entity name"), {
        target: { value: "  Old Harbor  " },
      });
      choose("Type", "item");
      click("Create");
    },
    callback: "onCreateEntity",
    args: ["item", "Old Harbor"],
  },
  {
    name: "Assets: deleting a local entity from its menu",
    render: (s) => assets(s),
    act: () => {
      click("Expand all entities");
      click("Actions for Ferry");
      fireEvent.click(
        screen.getByRole("menuitem", { name: "Delete local entity" }),
      );
    },
    callback: "onDeleteEntity",
    args: ["local:ferry"],
  },
  {
    name: "Stories: create a story",
    render: stories,
    act: () => click("Create story"),
    callback: "onCreateStory",
    args: [],
  },
  {
    name: "Stories: rename the active story",
    render: stories,
    act: () => click("Rename story"),
    callback: "onRenameStory",
    args: ["harbor"],
  },
  {
    name: "Stories: delete the active story, one of two",
    render: stories,
    act: () => click("Delete story"),
    callback: "onDeleteStory",
    args: ["harbor"],
  },
  {
    name: "Stories: create a sequence",
    render: stories,
    act: () => click("Create sequence"),
    callback: "onCreateSequence",
    args: [],
  },
  {
    name: "Stories: delete the active sequence",
    render: stories,
    act: () => click("Delete sequence"),
    callback: "onDeleteSequence",
    args: ["sequence:act-1"],
  },
  {
    name: "Stories: the sequence card",
    render: stories,
    act: () =>
      fireEvent.click(
        screen.getByRole("button", { name: /^Act 1\s*sequence:act-1/ }),
      ),
    callback: "onSelect",
    args: ["file:sequence:sequence:act-1"],
  },
  {
    name: "Stories: an outline tab",
    render: stories,
    act: () => fireEvent.click(screen.getByRole("tab", { name: "Paths" })),
    callback: "onOutlineTabChange",
    args: ["paths"],
  },
  {
    name: "Stories: create a branch",
    render: branches,
    act: () => click("Branch"),
    callback: "onCreateBranch",
    args: [],
  },
  {
    name: "Stories: a branch header selects its branch",
    render: branches,
    act: () => fireEvent.click(screen.getByRole("button", { name: /^Sea/ })),
    callback: "onSelect",
    args: ["file:branch:branch:sea"],
  },
  {
    name: "Stories: a branch title",
    render: branches,
    act: () =>
      fireEvent.change(screen.getByLabelText("Branch title"), {
        target: { value: "Coastline" },
      }),
    callback: "onUpdateBranch",
    args: ["branch:shore", { title: "Coastline" }],
  },
  {
    name: "Stories: a branch colour",
    render: branches,
    act: () =>
      fireEvent.input(screen.getByLabelText("Branch color"), {
        target: { value: "#112233" },
      }),
    callback: "onUpdateBranch",
    args: ["branch:shore", { color: "#112233" }],
  },
  {
    name: "Stories: a branch description",
    render: branches,
    act: () =>
      fireEvent.change(screen.getByLabelText("Branch description"), {
        target: { value: "Low tide" },
      }),
    callback: "onUpdateBranch",
    args: ["branch:shore", { description: "Low tide" }],
  },
  {
    name: "Stories: a new event in a branch has no category",
    render: branches,
    act: () => click("New Event"),
    callback: "onCreateEventInBranch",
    args: ["branch:shore"],
  },
  {
    name: "Stories: deleting a branch no event uses",
    render: (s) =>
      stories(s, {
        project: {
          ...project,
          events: project.events.map(
            ({ branchRef: _unused, ...event }) => event,
          ),
          branches: project.branches.map((branch) => ({
            ...branch,
            eventIds: [],
          })),
        } as StoryProject,
        activeOutlineTab: "branches",
        selectedId: "file:branch:branch:shore",
      }),
    act: () => click("Delete"),
    callback: "onDeleteBranch",
    args: ["branch:shore"],
  },
  {
    name: "Stories: an event listed under its branch",
    render: branches,
    act: () => click("Docks"),
    callback: "onSelect",
    args: ["file:event:event:docks"],
  },
  ...(
    [
      ["Twine 2 / SugarCube", "twine"],
      ["Runtime Package", "runtime"],
      ["TARVO / Game Data", "gameData"],
    ] as const
  ).map(([target, mode]): PanelCase => ({
    name: `Export: the ${target} target`,
    render: exportPanel,
    act: () =>
      fireEvent.click(
        screen.getByRole("button", {
          name: new RegExp(`^${target.replace(/[/]/g, "\\/")}`),
        }),
      ),
    callback: "onExport",
    args: [mode],
  })),
  {
    name: "Export: folding the panel",
    render: exportPanel,
    act: () => click("Collapse Export & Import"),
    callback: "onCollapsedChange",
    args: [true],
  },
  {
    name: "Export: the rail of the folded panel",
    render: (s) => exportPanel(s, true),
    act: () => click("Open Export & Import"),
    callback: "onCollapsedChange",
    args: [false],
  },
  {
    name: "Export: a right click opens the panel picker",
    render: exportPanel,
    act: () =>
      fireEvent.contextMenu(
        screen.getByRole("complementary", { name: "Export & Import" }),
      ),
    callback: "onContextMenu",
    args: (event) => expect(event).toHaveProperty("type", "contextmenu"),
  },
  {
    name: "Connect: folding the panel",
    render: (s) => (
      <ConnectPanel
        collapsed={false}
        onCollapsedChange={s.onCollapsedChange!}
      />
    ),
    act: () => click("Collapse Connect"),
    callback: "onCollapsedChange",
    args: [true],
  },
  {
    name: "Player: another profile selected",
    render: (s) =>
      playerPanel(s, {
        ...project,
        playerProfiles: [
          { id: "player:a", name: "A", simulation: {} },
          { id: "player:b", name: "B", simulation: {} },
        ],
        activePlayerProfileId: "player:a",
      }),
    act: () => choose("Selected playable", "player:b"),
    callback: "onUpdate",
    args: (next) => expect(next.activePlayerProfileId).toBe("player:b"),
  },
  {
    name: "Player: the profile name",
    render: playerPanel,
    act: () =>
      fireEvent.change(screen.getByLabelText("Profile name"), {
        target: { value: "Mara's run" },
      }),
    callback: "onUpdate",
    args: (next) =>
      expect(next.playerProfiles?.map((p) => p.name)).toEqual(["Mara's run"]),
  },
  {
    name: "Player: the active character",
    render: playerPanel,
    act: () => choose("Active character", "character:mara"),
    callback: "onUpdate",
    args: (next) =>
      expect(next.playerProfiles?.[0]?.playableCharacterRef).toBe(
        "character:mara",
      ),
  },
  {
    name: "Player: a decision of the current event",
    render: (s) =>
      playerPanel(s, {
        ...project,
        playerSimulation: { activeNodeId: "event:docks" },
      }),
    act: () => choose("Decision", project.events[0]!.decisions![0]!.id),
    callback: "onUpdate",
    args: (next) =>
      expect(next.playerProfiles?.[0]?.simulation).toMatchObject({
        activeNodeId: "event:docks",
        activeDecisionId: project.events[0]!.decisions![0]!.id,
      }),
  },
  ...(
    [
      ["Inventory", "inventory"],
      ["Unlocked Canon", "unlockedCanonRefs"],
    ] as const
  ).map(([legend, key]): PanelCase => ({
    name: `Player: a canon ref checked in ${legend}`,
    render: playerPanel,
    act: () => fireEvent.click(inFieldset(legend).getByLabelText("Lantern")),
    callback: "onUpdate",
    args: (next) =>
      expect(next.playerProfiles?.[0]?.simulation[key]).toEqual([
        "item:lantern",
      ]),
  })),
  {
    name: "Data drawer: an object selects it",
    render: dataDrawer,
    act: () =>
      fireEvent.click(screen.getByRole("button", { name: /^Tide table/ })),
    callback: "onSelect",
    args: ["data:tides"],
  },
  {
    name: "Data drawer: knowledge from the selection",
    render: dataDrawer,
    act: () => click("Knowledge from selection"),
    callback: "onCreateKnowledgeObject",
    args: [],
  },
  {
    name: "Reference picker: removing a chosen reference",
    render: (s) => (
      <ReferencePicker
        label="Branch"
        options={harborOptions}
        value={["character:mara"]}
        multiple={false}
        onChange={s.onChange!}
      />
    ),
    act: () => click("Remove Mara"),
    callback: "onChange",
    args: [[]],
  },
  {
    name: "Reference picker: a single empty picker takes one choice",
    render: (s) => (
      <ReferencePicker
        label="Branch"
        options={harborOptions}
        value={[]}
        multiple={false}
        onChange={s.onChange!}
      />
    ),
    act: () => {
      fireEvent.change(screen.getByPlaceholderText("Search branch"), {
        target: { value: "lan" },
      });
      fireEvent.click(screen.getByRole("button", { name: /^Lantern/ }));
    },
    callback: "onChange",
    args: [["item:lantern"]],
  },
  {
    name: "Languages: removing an additional language",
    render: (s) => (
      <LanguagesEditor
        value={{ primaryLocale: "en-US", locales: ["en-US", "fr-FR"] }}
        fallbackLocale="en-US"
        onChange={s.onChange!}
      />
    ),
    act: () =>
      fireEvent.click(screen.getByRole("button", { name: /^Remove / })),
    callback: "onChange",
    args: [{ primaryLocale: "en-US", locales: ["en-US"] }],
  },
  {
    name: "Languages: adding a real language",
    render: (s) => (
      <LanguagesEditor fallbackLocale="en-US" onChange={s.onChange!} />
    ),
    act: () => choose("Add a real language", "fr-FR"),
    callback: "onChange",
    args: [{ primaryLocale: "en-US", locales: ["en-US", "fr-FR"] }],
  },
  {
    name: "Assets: a press on an entity row selects it",
    render: (s) => assets(s),
    act: () => {
      click("Expand all entities");
      const row = screen.getByRole("button", { name: /^Mara/ });
      fireEvent.pointerDown(row);
      fireEvent.pointerUp(row);
    },
    callback: "onSelect",
    args: [{ type: "canon", id: "character:mara" }],
  },
  {
    name: "Assets: a local entity's menu opens the inspector",
    render: (s) => assets(s),
    act: () => {
      click("Expand all entities");
      click("Actions for Ferry");
      fireEvent.click(screen.getByRole("menuitem", { name: "Open inspector" }));
    },
    callback: "onOpenInspector",
    args: [{ type: "explorerEntity", id: "local:ferry" }],
  },
  {
    name: "Assets: initializing the properties of a universe without them",
    render: (s) => (
      <AssetsPanel
        project={{ ...project, canonRefs: [] }}
        propertiesConfig={undefined}
        collapsed={false}
        onCollapsedChange={s.onCollapsedChange!}
        onImportAssets={s.onImportAssets!}
        onSelect={s.onSelect!}
        onOpenInspector={s.onOpenInspector!}
        onCreateEntity={s.onCreateEntity!}
        onDeleteEntity={s.onDeleteEntity!}
        onInitializeProperties={s.onInitializeProperties!}
      />
    ),
    act: () => click("Initialize Properties"),
    callback: "onInitializeProperties",
    args: [],
  },
];

function assets(s: Spies, assetProject: StoryProject = project) {
  return (
    <AssetsPanel
      project={{
        ...assetProject,
        localExplorerEntities: [
          { id: "local:ferry", name: "Ferry", type: "vehicle" },
        ],
      }}
      propertiesConfig={{}}
      collapsed={false}
      onCollapsedChange={s.onCollapsedChange!}
      onImportAssets={s.onImportAssets!}
      onSelect={s.onSelect!}
      onOpenInspector={s.onOpenInspector!}
      onCreateEntity={s.onCreateEntity!}
      onDeleteEntity={s.onDeleteEntity!}
      onInitializeProperties={s.onInitializeProperties!}
    />
  );
}

describe("side panel actions reach the root's callbacks", () => {
  it.each(panelCases)("$name", ({ render: view, act, callback, args }) => {
    const s = spies();
    render(view(s));
    act();
    const spy = s[callback]!;
    expect(spy).toHaveBeenCalledTimes(1);
    if (typeof args === "function") args(spy.mock.calls[0]![0] as StoryProject);
    else expect(spy).toHaveBeenCalledWith(...args);
  });
});

describe("Stories panel resizing", () => {
  it("reports the start width plus the pointer's travel, between a start and an end of the drag", () => {
    const s = spies();
    render(
      stories(s, {
        onResize: s.onResize!,
        onResizeStateChange: s.onResizeStateChange!,
      }),
    );
    const handle = screen.getByLabelText("Resize Stories");
    // An unmeasured panel (no layout here) starts from the default width.
    fireEvent.pointerDown(handle, { pointerId: 3, button: 0, clientX: 100 });
    fireEvent.pointerMove(handle, { pointerId: 3, clientX: 140 });
    fireEvent.pointerMove(handle, { pointerId: 3, clientX: 60 });
    // Another pointer does not move the edge.
    fireEvent.pointerMove(handle, { pointerId: 4, clientX: 400 });
    fireEvent.pointerUp(handle, { pointerId: 3, clientX: 60 });
    fireEvent.pointerMove(handle, { pointerId: 3, clientX: 200 });
    expect(s.onResize!.mock.calls).toEqual([[322], [242]]);
    expect(s.onResizeStateChange!.mock.calls).toEqual([[true], [false]]);
  });
});

describe("Stories panel guards", () => {
  it("creates a sequence from the select's last choice without switching", () => {
    const s = spies();
    render(stories(s));
    choose("Select active sequence", "__create-sequence__");
    expect(s.onCreateSequence).toHaveBeenCalledTimes(1);
    expect(s.onSequenceChange).not.toHaveBeenCalled();
  });

  it("keeps the only story and a branch used in another sequence", () => {
    const s = spies();
    render(
      stories(s, {
        stories: [{ id: "harbor", name: "Harbor" }],
        activeOutlineTab: "branches",
        selectedId: "file:branch:branch:sea",
      }),
    );
    expect(screen.getByRole("button", { name: "Delete story" })).toHaveProperty(
      "disabled",
      true,
    );
    const sea = screen.getByRole("button", { name: /Sea/ }).closest("section")!;
    expect(within(sea).getByText("0 here")).toBeTruthy();
    expect(within(sea).getByRole("button", { name: "Delete" })).toHaveProperty(
      "disabled",
      true,
    );
  });
});

describe("Stories panel protagonist", () => {
  // Characters are presentable; the lantern is not, until a presentable property of Mara names it.
  const characters = {
    ...project,
    logicPropertyOverrides: [
      {
        propertyId: "type:character",
        source: "canon",
        entityPresentable: true,
      },
    ],
  } as StoryProject;
  const offered = () =>
    within(screen.getByLabelText("Protagonist"))
      .getAllByRole("option")
      .map((option) => option.textContent);

  it.each<[string, StoryProject, string | undefined, readonly string[]]>([
    ["nothing presentable", project, undefined, ["No protagonist"]],
    ["a presentable type", characters, undefined, ["No protagonist", "Mara"]],
    [
      "an entity a presentable property names",
      {
        ...characters,
        canonRefs: characters.canonRefs.map((ref) =>
          ref.id === "character:mara"
            ? {
                ...ref,
                properties: { ...ref.properties, carries: "item:lantern" },
              }
            : ref,
        ),
        logicPropertyOverrides: [
          ...characters.logicPropertyOverrides!,
          { propertyId: "carries", source: "canon", entityPresentable: true },
        ],
      } as StoryProject,
      undefined,
      ["No protagonist", "Mara", "Lantern"],
    ],
    [
      "a stored protagonist that is no longer presentable",
      project,
      "item:lantern",
      ["No protagonist", "Lantern"],
    ],
  ])(
    "offers the presentable canon refs: %s",
    (_name, shown, stored, options) => {
      render(
        stories(spies(), {
          project: {
            ...shown,
            sequences: shown.sequences.map((sequence, index) =>
              index === 0 ? { ...sequence, protagonistRef: stored } : sequence,
            ),
          },
        }),
      );
      expect(offered()).toEqual(options);
      expect(
        (screen.getByLabelText("Protagonist") as HTMLSelectElement).value,
      ).toBe(stored ?? "");
    },
  );

  it("stores the chosen protagonist on the sequence, and none as no reference", () => {
    const s = spies();
    render(stories(s, { project: characters }));
    choose("Protagonist", "character:mara");
    choose("Protagonist", "");
    expect(s.onUpdateSequence!.mock.calls).toEqual([
      ["sequence:act-1", { protagonistRef: "character:mara" }],
      ["sequence:act-1", { protagonistRef: undefined }],
    ]);
  });
});

describe("Player panel", () => {
  it("leaves one profile, which cannot be removed, after removing the last but one", () => {
    const onUpdate = vi.fn();
    const two = {
      ...project,
      playerProfiles: [
        { id: "player:a", name: "A", simulation: {} },
        { id: "player:b", name: "B", simulation: {} },
      ],
      activePlayerProfileId: "player:b",
    };
    const { rerender } = render(
      <PlayerPanel
        project={two}
        collapsed={false}
        onCollapsedChange={vi.fn()}
        onUpdate={onUpdate}
      />,
    );
    click("Remove profile");
    const next = onUpdate.mock.calls[0]![0] as StoryProject;
    expect(next.playerProfiles?.map((p) => p.id)).toEqual(["player:a"]);
    expect(next.activePlayerProfileId).toBe("player:a");
    rerender(
      <PlayerPanel
        project={next}
        collapsed={false}
        onCollapsedChange={vi.fn()}
        onUpdate={onUpdate}
      />,
    );
    expect(
      screen.getByRole("button", { name: "Remove profile" }),
    ).toHaveProperty("disabled", true);
  });
});

describe("Export panel Twine import", () => {
  const twine = buildTwineHtml(project, "IFID-1");
  const pick = (html: string, name: string) =>
    fireEvent.change(screen.getByLabelText("Choose HTML file"), {
      target: { files: [new File([html], name, { type: "text/html" })] },
    });

  it("offers a SugarCube file for import and passes its text and name", async () => {
    const onImportTwine = vi.fn();
    render(
      <ExportPanel
        project={project}
        collapsed={false}
        onCollapsedChange={vi.fn()}
        onExport={vi.fn()}
        onImportTwine={onImportTwine}
        onUpdate={vi.fn()}
      />,
    );
    pick(twine, "harbor.html");
    await waitFor(() => click("Import as new sequence"));
    expect(onImportTwine).toHaveBeenCalledWith(twine, "harbor.html");
  });

  it("refuses another story format and offers no import", async () => {
    render(
      <ExportPanel
        project={project}
        collapsed={false}
        onCollapsedChange={vi.fn()}
        onExport={vi.fn()}
        onImportTwine={vi.fn()}
        onUpdate={vi.fn()}
      />,
    );
    pick(twine.replace(/format="SugarCube"/, 'format="Harlowe"'), "h.html");
    expect(
      await screen.findByText("Expected SugarCube; found Harlowe."),
    ).toBeTruthy();
    expect(
      screen.queryByRole("button", { name: "Import as new sequence" }),
    ).toBeNull();
  });
});

describe("Languages editor", () => {
  it("gives an invented language added twice two distinct codes", () => {
    const onChange = vi.fn();
    const { rerender } = render(
      <LanguagesEditor fallbackLocale="en-US" onChange={onChange} />,
    );
    const add = () => {
      fireEvent.change(screen.getByLabelText("Invented language name"), {
        target: { value: "Eldarin" },
      });
      click("Add invented language");
    };
    add();
    const first = onChange.mock.calls[0]![0];
    rerender(
      <LanguagesEditor
        value={first}
        fallbackLocale="en-US"
        onChange={onChange}
      />,
    );
    add();
    const second = onChange.mock.calls[1]![0];
    expect(second.locales).toEqual([
      "en-US",
      "und-x-eldarin",
      "und-x-eldarin-2",
    ]);
    expect(second.localeNames).toEqual({
      "und-x-eldarin": "Eldarin",
      "und-x-eldarin-2": "Eldarin",
    });
  });
});

describe("Connect panel", () => {
  it("names each engine adapter", () => {
    render(<ConnectPanel collapsed={false} onCollapsedChange={vi.fn()} />);
    for (const name of ["Unity", "Unreal", "Godot"])
      expect(
        screen.getByText(`Coming soon · requires ${name} adapter v0.1`),
      ).toBeTruthy();
  });
});

describe("Assets panel popovers", () => {
  it("closes the row menu on a press outside and the create dialog on Escape", () => {
    render(assets(spies()));
    click("Expand all entities");
    click("Actions for Ferry");
    fireEvent.pointerDown(screen.getByText("Ferry"));
    expect(screen.queryByRole("menu")).toBeNull();
    click("New local entity");
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
