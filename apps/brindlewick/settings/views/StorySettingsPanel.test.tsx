// @vitest-environment jsdom
import {
  cleanup,
  fireEvent,
  render,
  screen,
  within,
} from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { SuiteSettings } from "../../../suite/web/ui/suiteChrome";
import { initialUpdateState } from "../../../suite/web/ui/update/updateState";
import { normalizeProject } from "../../model/normalizeProject";
import { createSettingsPanelHandlers } from "../../root/settingsPanelHandlers";
import { defaultStorySettings, type StorySettings } from "../storySettings";
import {
  StorySettingsPanel,
  type StorySettingsPanelProps,
} from "./StorySettingsPanel";

afterEach(cleanup);

const project = normalizeProject({ name: "Ashen Reach" });

function suiteSettings(locale: "en" | "es" = "en"): SuiteSettings {
  return {
    localePreference: locale,
    locale,
    onLocalePreferenceChange: vi.fn(),
    primaryFont: "sans",
    onPrimaryFontChange: vi.fn(),
    style: "halvenmoor-light",
    onStyleChange: vi.fn(),
    onToggleStyleMode: vi.fn(),
    update: {
      ...initialUpdateState,
      appName: "Orvanel Vorne",
      currentVersion: "0.2.0",
      identifier: "org.example.vorne",
      platform: "Desktop",
      onCheck: vi.fn(),
      onInstall: vi.fn(),
    },
    versionControl: {
      state: "clean",
      branch: "main",
      remote: null,
      remoteUrl: null,
      changedFiles: 0,
      conflicts: 0,
      message: null,
      onOpen: vi.fn(),
    },
  };
}

function open(overrides: Partial<StorySettingsPanelProps> = {}) {
  const noop = () => undefined;
  const props: StorySettingsPanelProps = {
    project: undefined,
    fileState: { dirty: false },
    settings: defaultStorySettings,
    findings: [],
    theme: "halvenmoor-light",
    onUpdateEventCategories: noop,
    onAuthoringDisplayChange: noop,
    onUpdateSpeechBeatCounter: noop,
    onCanvasBackgroundChange: noop,
    onNodeColorChange: noop,
    onThemeChange: noop,
    onToggleTheme: noop,
    onInspectorTabCloseSelectsNextChange: noop,
    onCollapseInspectorTabOnCanvasClickChange: noop,
    onInspectorDebugEnabledChange: noop,
    onShowStatusMessagesChange: noop,
    onLocalePreferenceChange: noop,
    onConnectBridge: noop,
    onVerifyBridge: noop,
    onDisconnectBridge: noop,
    onOpenUniverse: noop,
    onOpenRecentUniverse: noop,
    onRemoveRecentUniverse: noop,
    onSaveUniverseProfile: async () => undefined,
    onResetOnboarding: noop,
    onClose: vi.fn(),
    ...overrides,
  };
  render(<StorySettingsPanel {...props} />);
  return props;
}

const navigation = () =>
  [
    ...within(
      screen.getByRole("navigation", { name: "Settings sections" }),
    ).getAllByRole("button"),
  ].map((button) => button.textContent);
const currentPage = () =>
  document
    .querySelector('nav [aria-current="page"]')
    ?.getAttribute("data-page");

describe("StorySettingsPanel navigation", () => {
  const universePages = ["Overview", "Branching", "Markdown", "Bridge"];
  const applicationPages = ["Workspace", "Recents", "Tutorials"];
  it.each([
    [
      "alone without a project",
      false,
      false,
      [...universePages, ...applicationPages],
      "workspace",
      "Application settings",
    ],
    [
      "alone with a project",
      false,
      true,
      [...universePages, ...applicationPages],
      "overview",
      "Universe settings",
    ],
    [
      "in the suite with a project",
      true,
      true,
      ["Suite", "Update", ...universePages, ...applicationPages],
      "overview",
      "Universe settings",
    ],
    [
      "in the suite without a project",
      true,
      false,
      ["Suite", "Update", ...universePages, ...applicationPages],
      "workspace",
      "Application settings",
    ],
  ])(
    "%s lists its pages and opens on the right one",
    (_name, inSuite, withProject, pages, first, eyebrow) => {
      open({
        ...(inSuite ? { suiteSettings: suiteSettings() } : {}),
        ...(withProject ? { project } : {}),
      });
      expect(navigation()).toEqual(pages);
      expect(currentPage()).toBe(first);
      expect(screen.getByText(eyebrow)).toBeTruthy();
      expect(screen.getByRole("heading", { level: 1 }).textContent).toBe(
        withProject ? "Ashen Reach" : "Orvanel Brindlewick",
      );
    },
  );

  it("labels the navigation in the suite's language and shows the embedded suite pages", () => {
    open({ suiteSettings: suiteSettings("es") });
    expect(navigation().slice(0, 2)).toEqual(["Suite", "Actualización"]);
    expect(screen.getByText("Vorne")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Actualización" }));
    expect(screen.getByText("Actualización de Orvanel Vorne")).toBeTruthy();
  });

  it("closes from its close button", () => {
    const props = open();
    fireEvent.click(screen.getByRole("button", { name: "Close settings" }));
    expect(props.onClose).toHaveBeenCalledOnce();
  });
});

describe("StorySettingsPanel changes", () => {
  it("stores a grid size through the root's handler cleaned to the allowed range", () => {
    let stored: StorySettings = defaultStorySettings;
    const handlers = createSettingsPanelHandlers({
      setSettings: (change) => {
        stored = change(stored);
      },
      currentProject: () => undefined,
      commitProjectChange: async () => true,
    });
    open(handlers);
    fireEvent.change(screen.getByLabelText("Grid size"), {
      target: { value: "3" },
    });
    expect(stored.canvasBackground).toEqual({
      ...defaultStorySettings.canvasBackground,
      gridSize: 8,
    });
  });

  it("commits event categories under their history label", () => {
    const commitProjectChange = vi.fn(async () => true);
    const handlers = createSettingsPanelHandlers({
      setSettings: () => undefined,
      currentProject: () => project,
      commitProjectChange,
    });
    open({ ...handlers, project });
    fireEvent.click(screen.getByRole("button", { name: "Branching" }));
    fireEvent.click(screen.getByRole("button", { name: "Add Category" }));
    expect(commitProjectChange).toHaveBeenCalledWith(
      "Updated event categories",
      expect.objectContaining({
        eventCategories: [
          ...project.eventCategories,
          { id: "custom", label: "Custom", color: "#4f8cff" },
        ],
      }),
    );
  });

  it("saves the universe customization from the overview's draft", () => {
    const onSaveUniverseProfile = vi.fn(async () => undefined);
    open({ project, onSaveUniverseProfile });
    fireEvent.change(screen.getByLabelText("Universe name"), {
      target: { value: "Ember Vale" },
    });
    fireEvent.click(screen.getByRole("button", { name: "Use castle icon" }));
    fireEvent.click(screen.getByRole("button", { name: "Save customization" }));
    expect(onSaveUniverseProfile).toHaveBeenCalledWith(
      expect.objectContaining({
        name: "Ember Vale",
        icon: { type: "preset", value: "castle" },
      }),
    );
  });

  it("removes a recent universe from its inner control without opening it", () => {
    const onOpenRecentUniverse = vi.fn();
    const onRemoveRecentUniverse = vi.fn();
    open({
      settings: { ...defaultStorySettings, recentProjects: ["/worlds/ashen"] },
      onOpenRecentUniverse,
      onRemoveRecentUniverse,
    });
    fireEvent.click(screen.getByRole("button", { name: "Recents" }));
    fireEvent.keyDown(
      screen.getByRole("button", { name: "Remove /worlds/ashen" }),
      { key: "Enter" },
    );
    expect(onRemoveRecentUniverse).toHaveBeenCalledWith("/worlds/ashen");
    expect(onOpenRecentUniverse).not.toHaveBeenCalled();
  });
});
