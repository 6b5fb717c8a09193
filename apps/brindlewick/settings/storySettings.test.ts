import { describe, expect, it } from "vitest";
import { getStorySettingsTexts } from "../../suite/web/i18n/storySettingsTexts";
import {
  defaultStorySettings,
  normalizeStorySettings,
  readStorySettings,
  recordRecentProject,
  STORY_SETTINGS_KEY,
  withCanvasBackground,
  withNodeColors,
  writeStorySettings,
} from "./storySettings";
import {
  dismissInteractionTutorial,
  dismissOnboarding,
  isInteractionTutorialDismissed,
  isOnboardingDismissed,
  resetOnboarding,
} from "./storyMarks";
import { normalizeWorkspaceSession, sessionForUniverse } from "./storySession";

function memoryStorage(initial: Record<string, string> = {}): Storage {
  const items = new Map(Object.entries(initial));
  return {
    get length() {
      return items.size;
    },
    clear: () => items.clear(),
    getItem: (key) => items.get(key) ?? null,
    key: (index) => [...items.keys()][index] ?? null,
    removeItem: (key) => void items.delete(key),
    setItem: (key, value) => void items.set(key, String(value)),
  };
}

const blockedStorage = {
  getItem() {
    throw new Error("blocked");
  },
  setItem() {
    throw new Error("quota");
  },
  removeItem() {
    throw new Error("blocked");
  },
} as unknown as Storage;

describe("story settings normalisation", () => {
  it.each([
    [
      "gridSize below the range",
      { canvasBackground: { gridSize: 3 } },
      (s: ReturnType<typeof normalizeStorySettings>) =>
        s.canvasBackground.gridSize,
      8,
    ],
    [
      "gridSize above the range",
      { canvasBackground: { gridSize: 200 } },
      (s) => s.canvasBackground.gridSize,
      80,
    ],
    [
      "gridSize rounded",
      { canvasBackground: { gridSize: 25.4 } },
      (s) => s.canvasBackground.gridSize,
      25,
    ],
    [
      "gridSize as text",
      { canvasBackground: { gridSize: "40" } },
      (s) => s.canvasBackground.gridSize,
      24,
    ],
    [
      "opacity of zero",
      { canvasBackground: { opacity: 0 } },
      (s) => s.canvasBackground.opacity,
      0.05,
    ],
    [
      "opacity above one",
      { canvasBackground: { opacity: 3 } },
      (s) => s.canvasBackground.opacity,
      1,
    ],
    [
      "opacity kept unrounded",
      { canvasBackground: { opacity: 0.37 } },
      (s) => s.canvasBackground.opacity,
      0.37,
    ],
    [
      "opacity NaN-like",
      { canvasBackground: { opacity: null } },
      (s) => s.canvasBackground.opacity,
      0.5,
    ],
    [
      "padding negative",
      { canvasBackground: { connectionPadding: -5 } },
      (s) => s.canvasBackground.connectionPadding,
      0,
    ],
    [
      "padding too large",
      { canvasBackground: { connectionPadding: 99.6 } },
      (s) => s.canvasBackground.connectionPadding,
      64,
    ],
    [
      "dots not boolean",
      { canvasBackground: { showDots: "no" } },
      (s) => s.canvasBackground.showDots,
      true,
    ],
    ["theme light", { theme: "light" }, (s) => s.theme, "halvenmoor-light"],
    ["theme dark", { theme: "dark" }, (s) => s.theme, "halvenmoor-dark"],
    [
      "theme removed",
      { theme: "solarized" },
      (s) => s.theme,
      "halvenmoor-light",
    ],
    ["theme kept", { theme: "night-owl" }, (s) => s.theme, "night-owl"],
    [
      "colour by name",
      { nodeColors: { event: "red" } },
      (s) => s.nodeColors.event,
      "#4f8cff",
    ],
    [
      "colour short form",
      { nodeColors: { decision: "#abc" } },
      (s) => s.nodeColors.decision,
      "#c7832f",
    ],
    [
      "colour valid",
      { nodeColors: { outcome: "#A1B2C3" } },
      (s) => s.nodeColors.outcome,
      "#A1B2C3",
    ],
    [
      "language unknown",
      { localePreference: "fr" },
      (s) => s.localePreference,
      "system",
    ],
    [
      "language explicit",
      { localePreference: "es" },
      (s) => s.localePreference,
      "es",
    ],
    ["minimap not boolean", { minimapOpen: 0 }, (s) => s.minimapOpen, true],
    ["minimap off", { minimapOpen: false }, (s) => s.minimapOpen, false],
    [
      "collapse-on-click not boolean",
      { collapseInspectorTabOnCanvasClick: "yes" },
      (s) => s.collapseInspectorTabOnCanvasClick,
      true,
    ],
    [
      "debug not boolean",
      { inspectorDebugEnabled: 1 },
      (s) => s.inspectorDebugEnabled,
      false,
    ],
    ["view unknown", { lastView: "canvas" }, (s) => s.lastView, "home"],
    [
      "layout unknown",
      { canvasLayout: "grid" },
      (s) => s.canvasLayout,
      "branching",
    ],
    [
      "recents without non-text",
      { recentProjects: ["/a", 4, null, "/b"] },
      (s) => s.recentProjects,
      ["/a", "/b"],
    ],
    [
      "recents not a list",
      { recentProjects: "/a" },
      (s) => s.recentProjects,
      [],
    ],
    [
      "last opened not text",
      { lastOpenedProject: 7 },
      (s) => s.lastOpenedProject,
      undefined,
    ],
    [
      "sessions not an object",
      { workspaceSessions: ["x"] },
      (s) => s.workspaceSessions,
      {},
    ],
  ] as const satisfies readonly [
    string,
    object,
    (s: ReturnType<typeof normalizeStorySettings>) => unknown,
    unknown,
  ][])("%s", (_name, stored, pick, expected) => {
    expect(pick(normalizeStorySettings(stored))).toEqual(expected);
  });

  it("reads the authoring display with its logic mode and word-count rules", () => {
    expect(
      normalizeStorySettings({ authoringDisplay: { showWordCount: true } })
        .authoringDisplay,
    ).toEqual(defaultStorySettings.authoringDisplay);
    expect(
      normalizeStorySettings({
        authoringDisplay: {
          showCharacterCount: false,
          showWordCount: true,
          logicMode: false,
        },
      }).authoringDisplay,
    ).toEqual({
      logicMode: false,
      showDecisionCount: true,
      showOutcomeCount: true,
      showDialogueCount: true,
      showCharacterCount: false,
      showWordCount: true,
    });
    expect(
      normalizeStorySettings({ authoringDisplay: { logicMode: "on" } })
        .authoringDisplay,
    ).not.toHaveProperty("logicMode");
  });

  it("connects the bridge only when stored true and keeps only well-typed status fields", () => {
    expect(
      normalizeStorySettings({
        halvenmoorBridge: {
          connected: "true",
          lastCheckedAt: Infinity,
          lastStatus: "maybe",
          lastMessage: 3,
        },
      }).halvenmoorBridge,
    ).toEqual({ connected: false });
    expect(
      normalizeStorySettings({
        halvenmoorBridge: {
          connected: true,
          lastCheckedAt: 5,
          lastStatus: "error",
          lastMessage: "Down",
        },
      }).halvenmoorBridge,
    ).toEqual({
      connected: true,
      lastCheckedAt: 5,
      lastStatus: "error",
      lastMessage: "Down",
    });
  });

  it("reads stored text: defaults for nothing, for text that is not JSON and for a blocked storage", () => {
    expect(readStorySettings(memoryStorage())).toEqual(defaultStorySettings);
    expect(
      readStorySettings(memoryStorage({ [STORY_SETTINGS_KEY]: "{not json" })),
    ).toEqual(defaultStorySettings);
    expect(
      readStorySettings(memoryStorage({ [STORY_SETTINGS_KEY]: "[1,2]" })),
    ).toEqual(defaultStorySettings);
    expect(readStorySettings(blockedStorage)).toEqual(defaultStorySettings);
    expect(readStorySettings(undefined)).toEqual(defaultStorySettings);
  });

  it("writes the whole record and reads the same record back", () => {
    const storage = memoryStorage();
    const settings = withNodeColors(
      withCanvasBackground(
        recordRecentProject(defaultStorySettings, "/u/Eldmark"),
        { gridSize: 30, showGrid: false },
      ),
      { branch: "#123456" },
    );
    expect(writeStorySettings(storage, settings)).toBe(true);
    expect(readStorySettings(storage)).toEqual(settings);
    expect(writeStorySettings(blockedStorage, settings)).toBe(false);
  });

  it("cleans a merged patch with the same clamps", () => {
    const settings = withCanvasBackground(defaultStorySettings, {
      gridSize: 1000,
      opacity: Number.NaN,
    });
    expect(settings.canvasBackground).toMatchObject({
      gridSize: 80,
      opacity: 0.5,
    });
    expect(
      withNodeColors(defaultStorySettings, { event: "blue" }).nodeColors.event,
    ).toBe("#4f8cff");
  });
});

describe("recent universes", () => {
  it("puts the opened universe first without duplicates and drops the oldest beyond eight", () => {
    let settings = defaultStorySettings;
    for (let index = 1; index <= 8; index += 1)
      settings = recordRecentProject(settings, `/u/${index}`);
    settings = recordRecentProject(settings, "/u/9");
    expect(settings.recentProjects).toEqual([
      "/u/9",
      "/u/8",
      "/u/7",
      "/u/6",
      "/u/5",
      "/u/4",
      "/u/3",
      "/u/2",
    ]);
    settings = recordRecentProject(settings, "/u/5");
    expect(settings.recentProjects.slice(0, 3)).toEqual([
      "/u/5",
      "/u/9",
      "/u/8",
    ]);
    expect(settings.recentProjects).toHaveLength(8);
    expect(settings.lastOpenedProject).toBe("/u/5");
  });
});

describe("workspace sessions", () => {
  const selection = { type: "node", id: "sequence:s1" };

  it("drops fields of the wrong shape and keeps the rest", () => {
    const session = normalizeWorkspaceSession({
      view: "workspace",
      selection: { type: "mystery", id: "x" },
      canonOpen: "yes",
      filesOpen: false,
      canonWidth: 1000,
      storiesWidth: 219.6,
      activeScope: { kind: "dialogue", id: "d1" },
      canvasMode: "focus",
      canvasLayerMode: "3d",
      storyOutlineTab: "paths",
      focusNodeId: 4,
    });
    expect(session).toEqual({
      view: "workspace",
      filesOpen: false,
      canonWidth: 640,
      storiesWidth: 220,
      canvasMode: "focus",
      storyOutlineTab: "paths",
    });
  });

  it.each([
    [
      "sequence",
      { kind: "sequence", id: "s1" },
      { kind: "sequence", id: "s1" },
    ],
    [
      "event",
      { kind: "event", id: "e1", eventId: "ignored" },
      { kind: "event", id: "e1" },
    ],
    [
      "dialogue with its event",
      { kind: "dialogue", id: "d1", eventId: "e1" },
      { kind: "dialogue", id: "d1", eventId: "e1" },
    ],
    ["unknown kind", { kind: "branch", id: "b1" }, undefined],
    ["id not text", { kind: "sequence", id: 1 }, undefined],
  ])("reads an active scope: %s", (_name, stored, expected) => {
    expect(
      normalizeWorkspaceSession({ activeScope: stored }).activeScope,
    ).toEqual(expected);
  });

  it("keeps the expanded event only when it is open and no inspector tab is expanded", () => {
    const notOpen = normalizeWorkspaceSession({
      eventInspectorOpenEventIds: ["e1", "e1", "", 3, "e2"],
      eventInspectorExpandedEventId: "e9",
    });
    expect(notOpen.eventInspectorOpenEventIds).toEqual(["e1", "e2"]);
    expect(notOpen).not.toHaveProperty("eventInspectorExpandedEventId");
    expect(
      normalizeWorkspaceSession({
        eventInspectorOpenEventIds: ["e1"],
        eventInspectorExpandedEventId: "e1",
      }).eventInspectorExpandedEventId,
    ).toBe("e1");
    const tabWins = normalizeWorkspaceSession({
      eventInspectorOpenEventIds: ["e1"],
      eventInspectorExpandedEventId: "e1",
      inspectorTabs: [{ id: "t1", title: "Decision", selection }],
      inspectorExpandedTabId: "t1",
    });
    expect(tabWins.inspectorExpandedTabId).toBe("t1");
    expect(tabWins).not.toHaveProperty("eventInspectorExpandedEventId");
  });

  it("keeps the first inspector tab of each id with a valid selection, and an expanded id only when it exists", () => {
    const session = normalizeWorkspaceSession({
      inspectorTabs: [
        { id: "t1", title: "First", selection, mode: "debug" },
        { id: "t1", title: "Second", selection },
        { id: "t2", title: "Bad selection", selection: { type: "node" } },
        { id: "t3", title: "Plain", selection, mode: "loud" },
        "junk",
      ],
      inspectorExpandedTabId: "t2",
    });
    expect(session.inspectorTabs).toEqual([
      { id: "t1", title: "First", selection, mode: "debug" },
      { id: "t3", title: "Plain", selection, mode: "normal" },
    ]);
    expect(session).not.toHaveProperty("inspectorExpandedTabId");
  });

  it("cleans tab groups: dates, listed expansion, and drops empty groups", () => {
    const session = normalizeWorkspaceSession(
      {
        eventInspectorTabGroups: [
          {
            id: "g1",
            name: "Act one",
            eventIds: ["e1", "e1"],
            expandedEventId: "e2",
            createdAt: "yesterday",
          },
          {
            id: "g2",
            name: "Tabs only",
            eventIds: [],
            inspectorTabs: [{ id: "t1", title: "T", selection }],
            inspectorExpandedTabId: "t1",
            createdAt: 10,
            updatedAt: 20,
          },
          { id: "g3", name: "Empty", eventIds: [""], inspectorTabs: [] },
          { id: "g4", eventIds: ["e1"] },
        ],
      },
      1234,
    );
    expect(session.eventInspectorTabGroups).toEqual([
      {
        id: "g1",
        name: "Act one",
        eventIds: ["e1"],
        createdAt: 1234,
        updatedAt: 1234,
        inspectorTabs: [],
      },
      {
        id: "g2",
        name: "Tabs only",
        eventIds: [],
        createdAt: 10,
        updatedAt: 20,
        inspectorTabs: [{ id: "t1", title: "T", selection, mode: "normal" }],
        inspectorExpandedTabId: "t1",
      },
    ]);
  });

  it("keeps the last five well-formed Markdown tabs, none of them saving", () => {
    const tab = (index: number) => ({
      id: `canon:${index}`,
      canonRefId: `${index}`,
      title: `T${index}`,
      content: "x",
      format: "markdown",
      saving: true,
    });
    const session = normalizeWorkspaceSession({
      markdownTabs: [
        tab(1),
        { ...tab(2), format: "pdf" },
        tab(3),
        tab(4),
        tab(5),
        tab(6),
        { ...tab(7), content: 1 },
        tab(8),
      ],
    });
    expect(session.markdownTabs?.map((entry) => entry.id)).toEqual([
      "canon:3",
      "canon:4",
      "canon:5",
      "canon:6",
      "canon:8",
    ]);
    expect(session.markdownTabs?.every((entry) => entry.saving === false)).toBe(
      true,
    );
  });

  it("keeps only boolean flags of the six panels and reads the old explorer flag as the asset panel", () => {
    const session = normalizeWorkspaceSession({
      panelVisibility: {
        assets: false,
        logic: "no",
        canvas: true,
        connect: true,
      },
      panelCollapsed: { explorer: true, player: false },
    });
    expect(session.panelVisibility).toEqual({ assets: false, connect: true });
    expect(session.panelCollapsed).toEqual({ assets: true, player: false });
    expect(
      normalizeWorkspaceSession({
        panelCollapsed: { explorer: true, assets: false },
      }).panelCollapsed,
    ).toEqual({ assets: false });
  });

  it("finds the session of a universe and gives an empty one otherwise", () => {
    const sessions = { "/u/a": { view: "workspace" }, "/u/b": "broken" };
    expect(sessionForUniverse(sessions, "/u/a")).toEqual({ view: "workspace" });
    expect(sessionForUniverse(sessions, "/u/b")).toEqual({});
    expect(sessionForUniverse(sessions, "toString")).toEqual({});
  });
});

describe("guide marks", () => {
  it("keeps the onboarding mark per universe and the tutorial mark once", () => {
    const storage = memoryStorage();
    dismissOnboarding(storage, "/u/a");
    expect(storage.getItem("brindlewick.onboarding.v1:/u/a")).toBe("dismissed");
    expect(isOnboardingDismissed(storage, "/u/a")).toBe(true);
    expect(isOnboardingDismissed(storage, "/u/b")).toBe(false);
    resetOnboarding(storage, "/u/a");
    expect(isOnboardingDismissed(storage, "/u/a")).toBe(false);

    expect(isInteractionTutorialDismissed(storage)).toBe(false);
    dismissInteractionTutorial(storage);
    expect(storage.getItem("brindlewick.interactionTutorial.v1")).toBe(
      "dismissed",
    );
    expect(isInteractionTutorialDismissed(storage)).toBe(true);
  });

  it("counts a blocked storage as not dismissed and never throws", () => {
    expect(() => dismissOnboarding(blockedStorage, "/u/a")).not.toThrow();
    expect(isOnboardingDismissed(blockedStorage, "/u/a")).toBe(false);
    expect(
      isInteractionTutorialDismissed(
        memoryStorage({ "brindlewick.interactionTutorial.v1": "yes" }),
      ),
    ).toBe(false);
  });
});

describe("settings dialog language tables", () => {
  it("has every key in both languages, with the dialog's own page names", () => {
    const en = getStorySettingsTexts("en");
    const es = getStorySettingsTexts("es");
    expect(Object.keys(es).sort()).toEqual(Object.keys(en).sort());
    expect(Object.keys(en)).toHaveLength(32);
    expect([
      en.authoring,
      es.authoring,
      es.workspace,
      es.interfaceLanguage,
      es.available,
    ]).toEqual([
      "Branching",
      "Ramificación",
      "Espacio de trabajo",
      "Idioma de la interfaz",
      "La versión {{version}} está lista",
    ]);
  });
});
