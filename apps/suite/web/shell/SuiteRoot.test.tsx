// @vitest-environment jsdom
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { StrictMode } from "react";
import type { SuiteChrome } from "../ui/suiteChrome";
import { SuiteRoot } from "./SuiteRoot";

// The shell is tested with every application standing in as its placeholder.
vi.mock("../../../halvenmoor/workspace/HalvenmoorApp", async () => {
  const { AppPlaceholder } = await import("./placeholders/AppPlaceholder");
  return { HalvenmoorApp: ({ suiteChrome }: { suiteChrome: SuiteChrome }) => <AppPlaceholder app="halvenmoor" suiteChrome={suiteChrome} /> };
});

// The story editor stands in as its placeholder too.
vi.mock("./mounts/BrindlewickMount", async () => {
  const { AppPlaceholder } = await import("./placeholders/AppPlaceholder");
  return { BrindlewickMount: ({ suiteChrome }: { suiteChrome: SuiteChrome }) => <AppPlaceholder app="brindlewick" suiteChrome={suiteChrome} /> };
});

const SHARED = "/home/ada/Aldemar";

function start(path: string, stored: Record<string, string> = {}) {
  window.history.replaceState(null, "", path);
  for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
  return render(
    <StrictMode>
      <SuiteRoot />
    </StrictMode>,
  );
}

function withUniverse(extra: Record<string, string> = {}) {
  return {
    "orvanel-vorne-suite.sharedUniversePath": SHARED,
    "orvanel-vorne-suite.introSeen": "true",
    ...extra,
  };
}

function fakeHost(answers: Record<string, unknown> = {}) {
  const handlers = new Map<string, (payload: unknown) => void>();
  const unlisten = vi.fn();
  let jobs = 0;
  const invoke = vi.fn(async (command: string) => {
    const defaults: Record<string, unknown> = {
      "plugin:app|version": "0.2.0",
      "plugin:app|identifier": "org.example.vorne",
      "plugin:updater|check": null,
      vcs_status: { state: "clean", branch: "main", remote: null, remoteUrl: null, ahead: 0, behind: 0, files: [], conflicts: 0, hasRepository: true, message: null },
    };
    const all = { ...defaults, ...answers };
    if (!(command in all)) throw `Command ${command} not found`;
    // The updater answers with a job id and reports the outcome as an event.
    if (command === "plugin:updater|check") {
      const id = ++jobs;
      queueMicrotask(() => handlers.get("updater-check")?.({ id, update: all[command] }));
      return { id };
    }
    return all[command];
  });
  window.__VORNE_IPC__ = {
    invoke: invoke as never,
    listen: ((event: string, handler: (payload: unknown) => void) => {
      handlers.set(event, handler);
      return () => {
        handlers.delete(event);
        unlisten();
      };
    }) as never,
  };
  const emit = (event: string, payload: unknown) => act(() => handlers.get(event)?.(payload));
  return { invoke, emit, unlisten, handlers };
}

function frame(app: string): HTMLElement {
  return document.querySelector(`section.suite-${app}`) as HTMLElement;
}

// Settles pending work, including the loading of the shell's parts that load when first shown.
async function flush() {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(0);
    await vi.dynamicImportSettled();
    await vi.advanceTimersByTimeAsync(0);
  });
}

// Loaded once before the tests, so that their first showing does not wait on the test runner's transform.
beforeAll(async () => {
  await Promise.all([import("./update/UpdatePopup"), import("./SuiteAppSwitcher"), import("../versionControl/VersionControlDialog"), import("../ui/feedback/FeedbackDialog")]);
});

// The reader's code is loaded when it is first shown: resolves once it is in and rendered.
async function readerLoaded() {
  await act(async () => {
    await import("../../../tessarium/app/TessariumApp");
    await vi.advanceTimersByTimeAsync(0);
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  sessionStorage.clear();
  // A session already counted, so that the feedback prompt stays out of the way.
  sessionStorage.setItem("orvanel-vorne-suite.feedbackPromptSession", "true");
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.__VORNE_IPC__;
});

describe("suite shell", () => {
  it("first start ever: an unnamed intro for 1100 ms over the home, then introSeen", async () => {
    start("/");
    expect(screen.getByRole("status", { name: "Opening Orvanel Vorne" })).toBeTruthy();
    expect(document.querySelector(".suite-home-layer")).not.toBeNull();
    act(() => vi.advanceTimersByTime(1099));
    expect(screen.queryByRole("status", { name: "Opening Orvanel Vorne" })).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByRole("status", { name: "Opening Orvanel Vorne" })).toBeNull();
    expect(localStorage.getItem("orvanel-vorne-suite.introSeen")).toBe("true");
    expect(window.location.pathname).toBe("/halvenmoor");
    expect(frame("halvenmoor").getAttribute("aria-hidden")).toBe("true");
  });

  it("starts at /tessarium with a universe: the reader is mounted, named by the intro, alone", async () => {
    start("/tessarium", withUniverse({ "orvanel-vorne-suite.activeApp": "brindlewick" }));
    expect(screen.getByRole("status", { name: "Opening Tessarium" })).toBeTruthy();
    expect(frame("tessarium").className).toContain("active");
    await readerLoaded();
    expect(frame("tessarium").childElementCount).toBe(1);
    expect(frame("halvenmoor").childElementCount).toBe(0);
    expect(frame("brindlewick").childElementCount).toBe(0);
    act(() => vi.advanceTimersByTime(1100));
    expect(screen.queryByRole("status")).toBeNull();
    expect(localStorage.getItem("orvanel-vorne-suite.activeApp")).toBe("tessarium");
  });

  it("switches through the corner switcher with a transition and keeps the first application mounted", async () => {
    start("/halvenmoor", withUniverse());
    await flush();
    act(() => vi.advanceTimersByTime(1100));
    const corner = screen.getByRole("button", { name: "Open Orvanel Vorne app selector" });
    expect(corner.getAttribute("title")).toBe("Orvanel Vorne: Halvenmoor");
    fireEvent.click(corner);
    expect(corner.getAttribute("aria-expanded")).toBe("true");
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByLabelText("Orvanel Vorne app selector")).toBeNull();

    fireEvent.click(corner);
    fireEvent.click(screen.getByRole("menuitem", { name: "Brindlewick" }));
    expect(screen.getByRole("status", { name: "Opening Brindlewick" }).className).toContain("suite-transition");
    act(() => vi.advanceTimersByTime(449));
    expect(screen.queryByRole("status", { name: "Opening Brindlewick" })).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByRole("status")).toBeNull();
    expect(frame("brindlewick").className).toBe("suite-app-frame suite-brindlewick active");
    expect(frame("halvenmoor").className).toBe("suite-app-frame suite-halvenmoor inactive");
    expect(frame("halvenmoor").querySelector(".app-placeholder")).not.toBeNull();
    expect(window.location.pathname).toBe("/brindlewick");
    expect(localStorage.getItem("orvanel-vorne-suite.activeApp")).toBe("brindlewick");
  });


  it("normalises stored settings and applies theme and language to the document", () => {
    start("/", withUniverse({
      "orvanel-vorne-suite.style": "dark",
      "orvanel-vorne-suite.localePreference": "es",
      "orvanel-vorne-suite.primaryFont": "comic",
    }));
    expect(document.documentElement.getAttribute("data-theme")).toBe("halvenmoor-dark");
    expect(document.documentElement.lang).toBe("es");
    expect(localStorage.getItem("orvanel-vorne-suite.primaryFont")).toBe("sans");
    expect((document.querySelector(".suite-shell") as HTMLElement).style.getPropertyValue("--ov-primary-font")).toContain("Inter");
  });

  it("opens the home and the feedback prompt on the second session with a universe, not on the third", () => {
    sessionStorage.clear();
    start("/", withUniverse({ "orvanel-vorne-suite.launchCount": "1" }));
    expect(localStorage.getItem("orvanel-vorne-suite.launchCount")).toBe("2");
    expect(document.querySelector(".suite-home-layer")).not.toBeNull();
    cleanup();
    sessionStorage.clear();
    start("/", withUniverse());
    expect(localStorage.getItem("orvanel-vorne-suite.launchCount")).toBe("3");
    expect(document.querySelector(".suite-home-layer")).toBeNull();
  });

  it("reopening a recent universe from the home starts a new intro and stores it first", () => {
    start("/", withUniverse({ "orvanel-vorne-suite.recentUniverses": JSON.stringify([SHARED, "/home/ada/Velmora"]) }));
    act(() => vi.advanceTimersByTime(1100));
    fireEvent.click(screen.getByRole("button", { name: "Suite home" }));
    fireEvent.click(screen.getByTitle("Open Velmora"));
    expect(screen.getByRole("status", { name: "Opening Halvenmoor" }).className).toContain("suite-intro");
    expect(localStorage.getItem("orvanel-vorne-suite.sharedUniversePath")).toBe("/home/ada/Velmora");
    expect(JSON.parse(localStorage.getItem("orvanel-vorne-suite.recentUniverses")!)).toEqual(["/home/ada/Velmora", SHARED]);
    act(() => vi.advanceTimersByTime(1100));
    expect(screen.queryByRole("status")).toBeNull();
  });
});

describe("suite shell in the desktop host", () => {
  it("asks the host once for its version, identifier and updates, and follows the suite menu", async () => {
    const host = fakeHost();
    const view = start("/halvenmoor", withUniverse({ "orvanel-vorne-suite.style": "dracula" }));
    await flush();
    act(() => vi.advanceTimersByTime(1100));
    expect(window.__ORVANEL_VORNE_VERSION__).toBe("0.2.0");
    expect(host.invoke.mock.calls.filter((call) => call[0] === "plugin:updater|check")).toHaveLength(1);
    expect(host.invoke).toHaveBeenCalledWith("vcs_status", { path: SHARED });

    host.emit("suite-menu", "suite:app:tessarium");
    expect(screen.getByRole("status", { name: "Opening Tessarium" })).toBeTruthy();
    act(() => vi.advanceTimersByTime(450));
    expect(frame("tessarium").className).toContain("active");

    host.emit("suite-menu", "suite:style:github");
    expect(document.documentElement.getAttribute("data-theme")).toBe("github-dark");
    host.emit("suite-menu", "suite:style:toggle-mode");
    expect(document.documentElement.getAttribute("data-theme")).toBe("github");
    host.emit("suite-menu", "suite:style:night-owl");
    expect(document.documentElement.getAttribute("data-theme")).toBe("light-owl");

    host.emit("suite-menu", "suite:version-control:open");
    await flush();
    expect(screen.getByRole("dialog", { name: "Version control" })).toBeTruthy();

    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();

    host.emit("suite-menu", "suite:help:about");
    expect(screen.queryByText(/private authoring suite/)).toBeNull();
    // The reader could not read the shared universe from this host and offers the way back to the suite home.
    await readerLoaded();
    await flush();
    expect(screen.getByText("Command index_vault not found")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Choose another world" }));
    expect(screen.getByText("Orvanel Vorne 0.2.0 - private authoring suite.")).toBeTruthy();

    view.unmount();
    expect(host.handlers.size).toBe(0);
  });

  it("shows the home instead of switching when no universe is shared", async () => {
    const host = fakeHost();
    start("/", { "orvanel-vorne-suite.introSeen": "true" });
    await flush();
    act(() => vi.advanceTimersByTime(1100));
    host.emit("suite-menu", "suite:app:tessarium");
    expect(document.querySelector(".suite-home-layer")).not.toBeNull();
    expect(screen.queryByRole("status", { name: "Opening Tessarium" })).toBeNull();
    expect(frame("tessarium").childElementCount).toBe(0);
    expect(host.invoke).not.toHaveBeenCalledWith("vcs_status", expect.anything());
  });

  it("reports a failed update check on the home without stopping the shell", async () => {
    const host = fakeHost();
    host.invoke.mockImplementation(async (command: string) => {
      if (command === "plugin:updater|check") throw "Could not reach the update server.";
      if (command === "vcs_status") throw "The universe folder does not exist.";
      return command === "plugin:app|version" ? "0.2.0" : "org.example.vorne";
    });
    start("/", withUniverse());
    await flush();
    act(() => vi.advanceTimersByTime(1100));
    fireEvent.click(screen.getByRole("button", { name: "Suite home" }));
    expect(screen.getByText("Could not reach the update server.")).toBeTruthy();
  });

  it("downloads, installs and relaunches from the menu without a further question; a dismissed notice returns on a new check", async () => {
    const host = fakeHost({ "plugin:updater|check": { version: "0.3.0", notes: "Faster saves." } });
    const progress = [
      { event: "Started", contentLength: 1000 },
      { event: "Progress", chunkLength: 400 },
      { event: "Progress", chunkLength: 600 },
      { event: "Finished" },
      { event: "Installed", version: "0.3.0" },
    ];
    const base = host.invoke.getMockImplementation()!;
    host.invoke.mockImplementation(async (command: string) => {
      if (command === "plugin:process|restart") return null;
      if (command !== "plugin:updater|download_and_install") return base(command);
      queueMicrotask(() => progress.forEach((event) => host.handlers.get("updater-progress")?.({ id: 50, ...event })));
      return { id: 50 };
    });
    start("/", withUniverse());
    await flush();
    act(() => vi.advanceTimersByTime(1100));
    // The start-up check finds the release without installing it.
    expect(screen.getByRole("complementary", { name: "Orvanel Vorne update available" }).textContent).toContain("Version 0.3.0 is available");
    fireEvent.click(screen.getByRole("button", { name: "Dismiss update notice" }));
    expect(screen.queryByRole("complementary", { name: "Orvanel Vorne update available" })).toBeNull();

    host.emit("suite-menu", "suite:update:check");
    await flush();
    await flush();
    expect(host.invoke).toHaveBeenCalledWith("plugin:updater|download_and_install", { version: "0.3.0" });
    expect(host.invoke).toHaveBeenCalledWith("plugin:process|restart", {});
    // The new check brought the notice back, now showing the download.
    expect(screen.getByRole("complementary", { name: "Orvanel Vorne update available" }).textContent).toContain("Downloading and verifying the signed update.");
    expect(screen.getByRole("progressbar").getAttribute("aria-valuenow")).toBe("100");
  });

  it("keeps a build without an update endpoint quiet at start-up; the user's own Update says so inside the application", async () => {
    const host = fakeHost();
    const base = host.invoke.getMockImplementation()!;
    host.invoke.mockImplementation(async (command: string) => {
      if (command !== "plugin:updater|check") return base(command);
      queueMicrotask(() => host.handlers.get("updater-check")?.({ id: 7, failure: "No update endpoint is configured for this build." }));
      return { id: 7 };
    });
    start("/", withUniverse());
    await flush();
    act(() => vi.advanceTimersByTime(1100));
    expect(document.querySelector(".suite-shell")?.getAttribute("data-update-status")).toBe("idle");
    expect(document.querySelector(".toast-message")).toBeNull();

    fireEvent.click(screen.getByRole("button", { name: "Open Orvanel Vorne app selector" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Update" }));
    await flush();
    expect(document.querySelector(".toast-message")?.textContent).toBe("No update endpoint is configured for this build.");
    fireEvent.click(screen.getByRole("button", { name: "Suite home" }));
    expect(document.querySelector(".suite-home-notices")?.textContent).toContain("No update endpoint is configured for this build.");

    // Started from the home, the outcome is told on the home alone.
    act(() => vi.advanceTimersByTime(5000));
    host.emit("suite-menu", "suite:update:check");
    await flush();
    expect(document.querySelector(".toast-message")).toBeNull();
  });

  it("keeps the notice after a failed install, says what failed and installs on the second try", async () => {
    const host = fakeHost({ "plugin:updater|check": { version: "0.3.0", notes: null } });
    const base = host.invoke.getMockImplementation()!;
    let tries = 0;
    host.invoke.mockImplementation(async (command: string) => {
      if (command === "plugin:process|restart") return null;
      if (command !== "plugin:updater|download_and_install") return base(command);
      tries += 1;
      const outcome = tries === 1 ? { event: "Failed", message: "The update download answered with status 404." } : { event: "Installed" };
      queueMicrotask(() => host.handlers.get("updater-progress")?.({ id: 60 + tries, ...outcome }));
      return { id: 60 + tries };
    });
    start("/", withUniverse());
    await flush();
    act(() => vi.advanceTimersByTime(1100));
    fireEvent.click(screen.getByRole("button", { name: "Update now" }));
    await flush();
    const notice = screen.getByRole("complementary", { name: "Orvanel Vorne update available" });
    expect(notice.querySelector("[role=alert]")?.textContent).toBe(
      "The update could not be downloaded.The update download answered with status 404.",
    );
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    await flush();
    await flush();
    expect(tries).toBe(2);
    expect(host.invoke).toHaveBeenCalledWith("plugin:process|restart", {});
  });
});
