// @vitest-environment jsdom
import {
  act,
  cleanup,
  fireEvent,
  render,
  screen,
  within,
} from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { normalizeProject } from "../model/normalizeProject";
import type { StoryFinding } from "../model/storyFinding";
import { InteractionTutorial } from "./InteractionTutorial";
import { StoryConfirmDialog, StoryPromptDialog } from "./StoryDialogs";
import { StoryEmptyState } from "./StoryEmptyState";
import { StoryFeedbackDialog } from "./StoryFeedbackDialog";
import { FEEDBACK_LOAD_TIMEOUT_MS } from "../../suite/web/ui/feedback/FeedbackDialog";
import { StoryHeader, type StoryHeaderProps } from "./StoryHeader";
import { StoryHome, type StoryHomeProps } from "./StoryHome";
import { StoryLoadingScreen } from "./StoryLoadingScreen";
import { StoryOnboardingGuide } from "./StoryOnboardingGuide";
import { StoryUniverseIcon } from "./StoryUniverseIcon";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const links = {
  sourcePage: "https://source.test/orvanel",
  feedbackForm: "https://forms.test/feedback/",
};

const project = normalizeProject({
  projectId: "eldmark-story",
  name: "Eldmark Chronicle",
  sequences: [
    { id: "s1", name: "Prologue" },
    { id: "s2", name: "The Siege" },
  ],
  branches: [{ id: "b1", name: "Main", sequenceId: "s2" }],
  events: [
    { id: "e1", name: "Arrival", sequenceId: "s1" },
    { id: "e2", name: "Gate", sequenceId: "s2" },
    { id: "e3", name: "Breach", sequenceId: "s2" },
  ],
  projectDataObjects: [{ id: "d1", name: "Ledger" }],
  canvas: { activeSequenceId: "s2" },
});

function renderHome(overrides: Partial<StoryHomeProps> = {}) {
  const props: StoryHomeProps = {
    project,
    workspace: { createdDefaultStory: false },
    fileState: {
      dirty: false,
      universePath: "/u/Eldmark",
      storyPath: ".orvanel/.brindlewick/stories/main/story.json",
    },
    settings: { recentProjects: ["/u/Eldmark", "/u/Gone", "/u/Saltmere/"] },
    missingRecentProjects: new Set(["/u/Gone"]),
    findings: [],
    theme: "halvenmoor-light",
    onOpenSettings: vi.fn(),
    onToggleTheme: vi.fn(),
    onEnterWorkspace: vi.fn(),
    onOpenProject: vi.fn(),
    onOpenRecentProject: vi.fn(),
    onRemoveRecentProject: vi.fn(),
    onExportRuntime: vi.fn(),
    onFeedback: vi.fn(),
    links,
    ...overrides,
  };
  render(<StoryHome {...props} />);
  return props;
}

const metricValues = () =>
  Object.fromEntries(
    [...document.querySelectorAll(".home-metric")].map((metric) => [
      metric.querySelector("dt")!.textContent,
      metric.querySelector("dd")!.textContent,
    ]),
  );

describe("story home", () => {
  it("counts the open story and names its active sequence and state", () => {
    renderHome();
    expect(metricValues()).toEqual({
      Sequences: "2",
      Branches: "1",
      Events: "3",
      "Data objects": "1",
      "Active sequence": "The Siege",
      Document: "Ready",
    });
    const card = screen.getByRole("button", { name: /Eldmark Chronicle/ });
    expect(card.className).toBe("active-project-card");
    expect(card.textContent).toContain("Eldmark - Ready");
  });

  it("without a universe shows no card, disables the project actions and counts nothing", () => {
    renderHome({ project: null, workspace: null, fileState: { dirty: false } });
    expect(document.querySelector(".active-project-card")).toBeNull();
    expect(screen.getByRole("button", { name: "Workspace" })).toHaveProperty(
      "disabled",
      true,
    );
    expect(
      screen.getByRole("button", { name: "Export Runtime" }),
    ).toHaveProperty("disabled", true);
    expect(metricValues()).toMatchObject({
      Sequences: "0",
      "Active sequence": "None",
      Document: "No universe",
    });
  });

  it("reports a default story in place as no story yet and prefers the profile's name", () => {
    renderHome({
      workspace: { createdDefaultStory: true },
      fileState: {
        dirty: false,
        universePath: "/u/Eldmark",
        universeProfile: {
          name: "The Eldmark",
          localization: {
            primaryLocale: "en",
            locales: ["en"],
            localeNames: {},
          },
        },
      },
    });
    expect(
      screen.getByRole("button", { name: /The Eldmark/ }).textContent,
    ).toContain("Eldmark - No story yet");
    expect(metricValues().Document).toBe("No story yet");
  });

  it("opens a present recent universe, and removes a missing one instead of opening it", () => {
    const props = renderHome();
    const list = within(
      screen.getByRole("region", { name: "Recent universes" }),
    );
    const rows = list.getAllByRole("listitem");
    expect(
      rows.map((row) =>
        row.querySelector(".recent-open")!.getAttribute("title"),
      ),
    ).toEqual(["Eldmark", "Gone", "Saltmere"]);
    expect(rows.map((row) => row.style.animationDelay)).toEqual([
      "120ms",
      "165ms",
      "210ms",
    ]);
    expect(rows[1].className).toContain("missing");
    expect(rows[1].textContent).toContain("Missing folder");
    expect(rows[1].textContent).not.toContain("/u/Gone");

    fireEvent.click(within(rows[1]).getByTitle("Gone"));
    expect(props.onRemoveRecentProject).toHaveBeenCalledWith("/u/Gone");
    expect(props.onOpenRecentProject).not.toHaveBeenCalled();

    fireEvent.click(within(rows[0]).getByTitle("Eldmark"));
    expect(props.onOpenRecentProject).toHaveBeenCalledWith("/u/Eldmark");

    fireEvent.click(
      within(rows[2]).getByRole("button", { name: "Remove recent universe" }),
    );
    expect(props.onRemoveRecentProject).toHaveBeenLastCalledWith(
      "/u/Saltmere/",
    );
    expect(props.onOpenRecentProject).toHaveBeenCalledTimes(1);
  });

  it("hides the recent list when empty and lists only the first five findings", () => {
    const findings: StoryFinding[] = Array.from({ length: 7 }, (_, index) => ({
      code: `code-${index}`,
      severity: index % 2 ? "warning" : "error",
      message: `Finding ${index}`,
    }));
    renderHome({ settings: { recentProjects: [] }, findings });
    expect(
      screen.queryByRole("region", { name: "Recent universes" }),
    ).toBeNull();
    const shown = within(
      screen.getByRole("region", { name: "Validation" }),
    ).getAllByText(/^code-/);
    expect(shown.map((node) => node.textContent)).toEqual([
      "code-0",
      "code-1",
      "code-2",
      "code-3",
      "code-4",
    ]);
    expect(shown[1].parentElement!.className).toBe("finding warning");
  });

  it("offers the demo only when given, and feedback only with a form address", () => {
    const onOpenDemoUniverse = vi.fn();
    renderHome({ onOpenDemoUniverse });
    fireEvent.click(screen.getByRole("button", { name: "Open Demo Universe" }));
    expect(onOpenDemoUniverse).toHaveBeenCalled();
    expect(
      screen.getByRole("button", { name: "Enviar feedback" }),
    ).toBeTruthy();
    cleanup();
    renderHome({ links: { sourcePage: "", feedbackForm: "" } });
    expect(
      screen.queryByRole("button", { name: "Open Demo Universe" }),
    ).toBeNull();
    expect(
      screen.queryByRole("button", { name: "Enviar feedback" }),
    ).toBeNull();
  });
});

function renderHeader(overrides: Partial<StoryHeaderProps> = {}) {
  const props: StoryHeaderProps = {
    project,
    fileState: {
      dirty: false,
      universePath: "/u/Eldmark",
      storyPath: ".orvanel/.brindlewick/stories/main/story.json",
    },
    exportOpen: false,
    theme: "night-owl",
    recentActions: ["Renamed event", "Canvas updated"],
    panelVisibility: { logic: false },
    canUndo: true,
    canRedo: false,
    onOpenSettings: vi.fn(),
    onRevealUniverse: vi.fn(),
    onToggleTheme: vi.fn(),
    onExportRuntime: vi.fn(),
    onHome: vi.fn(),
    onFeedback: vi.fn(),
    onUndo: vi.fn(),
    onRedo: vi.fn(),
    onTogglePanelVisibility: vi.fn(),
    links,
    onOpenExternal: vi.fn(),
    ...overrides,
  };
  render(<StoryHeader {...props} />);
  return props;
}

describe("story header", () => {
  it("names the universe and its story file, and reveals only with a universe", () => {
    const props = renderHeader();
    const universe = screen.getByTitle("Universe settings");
    expect(universe.textContent).toContain("Eldmark Chronicle");
    expect(universe.textContent).toContain("Eldmark / story.json");
    fireEvent.click(screen.getByTitle("Reveal universe folder"));
    expect(props.onRevealUniverse).toHaveBeenCalled();
    expect(
      screen
        .getByTitle("Toggle theme (Night Owl)")
        .getAttribute("data-theme-mode"),
    ).toBe("dark");
    cleanup();
    renderHeader({ project: null, fileState: { dirty: false } });
    expect(screen.getByTitle("Universe settings").textContent).toContain(
      "No universeOpen a universe",
    );
    expect(screen.getByTitle("Open a universe first")).toHaveProperty(
      "disabled",
      true,
    );
  });

  it("keeps one popover open at a time and closes it on an outside press or Escape", () => {
    renderHeader();
    fireEvent.click(screen.getByRole("button", { name: "Open Orvanel menu" }));
    expect(screen.getByRole("menu", { name: "Orvanel menu" })).toBeTruthy();
    fireEvent.mouseDown(screen.getByRole("button", { name: "History" }));
    fireEvent.click(screen.getByRole("button", { name: "History" }));
    expect(screen.queryByRole("menu", { name: "Orvanel menu" })).toBeNull();
    const history = screen.getByRole("menu", { name: "History" });
    expect(
      within(history)
        .getAllByRole("listitem")
        .map((item) => item.textContent),
    ).toEqual(["Renamed event", "Canvas updated"]);
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("menu", { name: "History" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "View" }));
    expect(screen.getByRole("menu", { name: "Panels" })).toBeTruthy();
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByRole("menu", { name: "Panels" })).toBeNull();
  });

  it("undoes from the history menu, which then closes, and keeps redo disabled on an empty stack", () => {
    const props = renderHeader({ recentActions: [] });
    fireEvent.click(screen.getByRole("button", { name: "History" }));
    expect(screen.getByText("No actions yet.")).toBeTruthy();
    expect(screen.getByRole("menuitem", { name: "Redo" })).toHaveProperty(
      "disabled",
      true,
    );
    fireEvent.click(screen.getByRole("menuitem", { name: "Undo" }));
    expect(props.onUndo).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole("menu", { name: "History" })).toBeNull();
  });

  it("lists the six panels with their visibility and toggles one", () => {
    const props = renderHeader();
    fireEvent.click(screen.getByRole("button", { name: "View" }));
    const items = screen.getAllByRole("menuitemcheckbox");
    expect(
      items.map((item) => [
        item.textContent,
        item.getAttribute("aria-checked"),
      ]),
    ).toEqual([
      ["Assets", "true"],
      ["Logic", "false"],
      ["Player", "true"],
      ["Stories", "true"],
      ["Export & Import", "true"],
      ["Connect", "true"],
    ]);
    expect(items[1].querySelector(".panel-eye.hidden")).not.toBeNull();
    fireEvent.click(items[3]);
    expect(props.onTogglePanelVisibility).toHaveBeenCalledWith("outline");
  });

  it("hides the source-page and feedback entries whose address is empty", () => {
    renderHeader({
      links: { sourcePage: "", feedbackForm: "https://forms.test" },
      onFeedback: undefined,
    });
    fireEvent.click(screen.getByRole("button", { name: "Open Orvanel menu" }));
    expect(screen.queryByRole("menuitem", { name: "Github" })).toBeNull();
    expect(screen.queryByTitle("Enviar feedback")).toBeNull();
    cleanup();
    renderHeader({ links: { sourcePage: "", feedbackForm: "" } });
    expect(
      screen.queryByRole("button", { name: "Open Orvanel menu" }),
    ).toBeNull();
    expect(
      screen.queryByRole("button", { name: "Enviar feedback" }),
    ).toBeNull();
  });

  it("without a feedback callback opens the form for the workspace screen in the browser", () => {
    const props = renderHeader({ onFeedback: undefined });
    fireEvent.click(screen.getByRole("button", { name: "Open Orvanel menu" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Enviar feedback" }));
    const address = new URL(vi.mocked(props.onOpenExternal!).mock.calls[0][0]);
    expect(address.origin + address.pathname).toBe(
      "https://forms.test/feedback/new",
    );
    expect([...address.searchParams.keys()]).toEqual([
      "app",
      "version",
      "screen",
      "platform",
      "timestamp",
    ]);
    expect(address.searchParams.get("app")).toBe("brindlewick");
    expect(address.searchParams.get("version")).toBe("0.3.0");
    expect(address.searchParams.get("screen")).toBe("workspace");
  });

  it("inside the suite shows the suite's switcher and goes to the suite's home", () => {
    const suiteHome = vi.fn();
    const props = renderHeader({
      suiteChrome: {
        onHome: suiteHome,
        renderAppSwitcher: () => <nav aria-label="Applications" />,
      },
    });
    expect(
      screen.getByRole("navigation", { name: "Applications" }),
    ).toBeTruthy();
    expect(
      screen.queryByRole("button", { name: "Open Orvanel menu" }),
    ).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Home" }));
    expect(suiteHome).toHaveBeenCalled();
    expect(props.onHome).not.toHaveBeenCalled();
  });
});

describe("story dialogs", () => {
  it("prompt starts from the initial value, never submits a blank name and passes the name trimmed", () => {
    const onConfirm = vi.fn();
    const onCancel = vi.fn();
    render(
      <StoryPromptDialog
        open
        title="Rename story"
        initialValue="Act One"
        onConfirm={onConfirm}
        onCancel={onCancel}
      />,
    );
    const field = screen.getByLabelText("Name") as HTMLInputElement;
    expect(field.value).toBe("Act One");
    const save = screen.getByRole("button", { name: "Save" });
    fireEvent.change(field, { target: { value: "   " } });
    expect(save).toHaveProperty("disabled", true);
    fireEvent.submit(field.closest("form")!);
    expect(onConfirm).not.toHaveBeenCalled();
    fireEvent.change(field, { target: { value: "  The Siege  " } });
    fireEvent.click(save);
    expect(onConfirm).toHaveBeenCalledWith("The Siege");
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  it("prompt shows the initial value again when it reopens", () => {
    const props = {
      title: "New story",
      label: "Story name",
      initialValue: "Untitled",
      onConfirm: vi.fn(),
      onCancel: vi.fn(),
    };
    const { rerender } = render(<StoryPromptDialog open {...props} />);
    fireEvent.change(screen.getByLabelText("Story name"), {
      target: { value: "Draft" },
    });
    rerender(<StoryPromptDialog open={false} {...props} />);
    expect(screen.queryByLabelText("Story name")).toBeNull();
    rerender(<StoryPromptDialog open {...props} />);
    expect(
      (screen.getByLabelText("Story name") as HTMLInputElement).value,
    ).toBe("Untitled");
  });

  it("confirm shows its message with a danger button and answers each way", () => {
    const onConfirm = vi.fn();
    const onCancel = vi.fn();
    const { rerender } = render(
      <StoryConfirmDialog
        open
        title="Delete story"
        message="Delete “Act One”?"
        onConfirm={onConfirm}
        onCancel={onCancel}
      />,
    );
    expect(screen.getByText("Delete “Act One”?")).toBeTruthy();
    const remove = screen.getByRole("button", { name: "Delete" });
    expect(remove.className).toContain("danger");
    fireEvent.click(remove);
    expect(onConfirm).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(onCancel).toHaveBeenCalledTimes(1);
    rerender(
      <StoryConfirmDialog
        open={false}
        title="Delete story"
        message="Delete “Act One”?"
        onConfirm={onConfirm}
        onCancel={onCancel}
      />,
    );
    expect(screen.queryByRole("alertdialog")).toBeNull();
  });
});

describe("guides and feedback", () => {
  it.each([
    ["es", "Cómo interactúas con el canvas", "Entendido"],
    ["en", "How you interact with the canvas", "Got it"],
    ["fr", "How you interact with the canvas", "Got it"],
  ])("interaction tutorial in %s", (locale, title, dismiss) => {
    const onDismiss = vi.fn();
    render(<InteractionTutorial locale={locale} onDismiss={onDismiss} />);
    expect(screen.getByRole("dialog", { name: title })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: dismiss }));
    fireEvent.keyDown(document.activeElement ?? document.body, {
      key: "Escape",
    });
    expect(onDismiss).toHaveBeenCalledTimes(2);
  });

  it("onboarding shows the first open step with its count, and the restart once all are done", () => {
    const steps = [
      {
        id: "open-universe",
        title: "Abrir un universo",
        description: "d1",
        complete: true,
      },
      {
        id: "open-stories",
        title: "Abrir Stories",
        description: "d2",
        complete: false,
      },
      {
        id: "create-sequence",
        title: "Crear una secuencia",
        description: "d3",
        complete: true,
      },
    ];
    const onOpenStories = vi.fn();
    const onRestart = vi.fn();
    render(
      <StoryOnboardingGuide
        steps={steps}
        onDismiss={vi.fn()}
        onRestart={onRestart}
        onOpenStories={onOpenStories}
      />,
    );
    expect(screen.getByRole("heading", { name: "Abrir Stories" })).toBeTruthy();
    expect(screen.getByText("2 de 3 pasos completados")).toBeTruthy();
    expect(
      [...document.querySelectorAll("li")].map((item) => item.className),
    ).toEqual(["complete", "active", "complete"]);
    fireEvent.click(screen.getByRole("button", { name: "Open Stories" }));
    expect(onOpenStories).toHaveBeenCalled();
    cleanup();
    render(
      <StoryOnboardingGuide
        steps={steps.map((step) => ({ ...step, complete: true }))}
        onDismiss={vi.fn()}
        onRestart={onRestart}
      />,
    );
    expect(
      screen.getByRole("heading", { name: "Fundamentos completados" }),
    ).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Repetir guía" }));
    expect(onRestart).toHaveBeenCalled();
  });

  it("loading screen is the busy main area with its message", () => {
    render(<StoryLoadingScreen />);
    const main = screen.getByRole("status");
    expect(main.tagName).toBe("MAIN");
    expect(main.className).toBe("brand-loading brand-loading-brindlewick");
    expect(main.getAttribute("aria-busy")).toBe("true");
    expect(main.textContent).toContain("Preparing your story flow…");
  });

  it("empty states offer Open Stories only for a missing story with a callback", () => {
    render(<StoryEmptyState kind="story" onOpenStories={vi.fn()} />);
    expect(
      document.querySelector(
        '[data-onboarding-target="brindlewick.story-empty-state"]',
      ),
    ).not.toBeNull();
    expect(
      screen
        .getByRole("button", { name: "Open Stories" })
        .getAttribute("data-onboarding-target"),
    ).toBe("brindlewick.open-stories");
    cleanup();
    render(<StoryEmptyState kind="sequence" onOpenStories={vi.fn()} />);
    expect(
      screen.getByText(
        "Create a sequence to define the first part of your story.",
      ),
    ).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Open Stories" })).toBeNull();
  });

  it("feedback shows the form for its screen and falls back to the browser when the frame never loads", () => {
    vi.useFakeTimers();
    const onOpenExternal = vi.fn();
    render(
      <StoryFeedbackDialog
        screen="home"
        formBase="https://forms.test"
        onClose={vi.fn()}
        onOpenExternal={onOpenExternal}
      />,
    );
    const frame = screen.getByTitle(
      "Formulario para enviar feedback",
    ) as HTMLIFrameElement;
    expect(new URL(frame.src).searchParams.get("screen")).toBe("home");
    act(() => void vi.advanceTimersByTime(FEEDBACK_LOAD_TIMEOUT_MS));
    expect(screen.getByRole("alert").textContent).toContain(
      "No se pudo cargar el formulario.",
    );
    fireEvent.click(
      screen.getAllByRole("button", { name: /Abrir en navegador/ })[0],
    );
    expect(onOpenExternal).toHaveBeenCalledWith(frame.src);
  });
});

describe("universe icon", () => {
  const resolveImage = (path: string) =>
    path.startsWith("..") ? undefined : `asset://universe/${path}`;
  it.each([
    [
      "a data address as it is",
      { type: "image" as const, value: "data:image/png;base64,AAAA" },
      "data:image/png;base64,AAAA",
    ],
    [
      "a web address as it is",
      { type: "image" as const, value: "HTTPS://img.test/a.png" },
      "HTTPS://img.test/a.png",
    ],
    [
      "a universe file through the resolver",
      { type: "image" as const, value: ".orvanel/assets/icon.png" },
      "asset://universe/.orvanel/assets/icon.png",
    ],
    [
      "an unresolvable file as the book preset",
      { type: "image" as const, value: "../outside.png" },
      null,
    ],
  ])("shows %s", (_name, icon, src) => {
    render(
      <StoryUniverseIcon profile={{ icon }} resolveImage={resolveImage} />,
    );
    const frame = document.querySelector(
      ".brindlewick-universe-icon",
    ) as HTMLElement;
    expect(frame.style.width).toBe("28px");
    expect(frame.querySelector("img")?.getAttribute("src") ?? null).toBe(src);
  });

  it("draws a preset at 56% of its size, at least 16 px", () => {
    render(
      <StoryUniverseIcon
        profile={{ icon: { type: "preset", value: "castle" } }}
        size={20}
      />,
    );
    expect(
      document
        .querySelector(".brindlewick-universe-icon svg")!
        .getAttribute("width"),
    ).toBe("16");
  });
});
