// @vitest-environment jsdom
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { useEffect } from "react";
import type { SuiteChrome } from "../ui/suiteChrome";
import { SuiteRoot } from "./SuiteRoot";

// An application with unsaved text, standing in for the real ones.
vi.mock("./placeholders/AppPlaceholder", () => ({
  AppPlaceholder: ({ suiteChrome }: { suiteChrome: SuiteChrome }) => {
    useEffect(() => suiteChrome.registerUnsavedWorkCheck(() => true), [suiteChrome]);
    return <button onClick={suiteChrome.onHome}>Suite home</button>;
  },
}));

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

function fakeHost() {
  const handlers = new Map<string, (payload: unknown) => void>();
  const invoke = vi.fn(async (command: string) => {
    if (command === "plugin:updater|check") {
      queueMicrotask(() => handlers.get("updater-check")?.({ id: 1, update: { version: "0.3.0", notes: null } }));
      return { id: 1 };
    }
    if (command === "plugin:updater|download_and_install") {
      queueMicrotask(() => handlers.get("updater-progress")?.({ id: 2, event: "Installed", version: "0.3.0" }));
      return { id: 2 };
    }
    if (command === "vcs_status") throw "no repository";
    return command === "plugin:app|version" ? "0.2.0" : command === "plugin:app|identifier" ? "org.example.vorne" : null;
  });
  window.__VORNE_IPC__ = {
    invoke: invoke as never,
    listen: ((event: string, handler: (payload: unknown) => void) => {
      handlers.set(event, handler);
      return () => handlers.delete(event);
    }) as never,
  };
  return invoke;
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

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  sessionStorage.setItem("orvanel-vorne-suite.feedbackPromptSession", "true");
  localStorage.setItem("orvanel-vorne-suite.sharedUniversePath", "/home/ada/Aldemar");
  localStorage.setItem("orvanel-vorne-suite.introSeen", "true");
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  delete window.__VORNE_IPC__;
});

describe("relaunch after an update", () => {
  it.each([
    [false, false, "Update installed. It takes effect the next time Orvanel Vorne starts."],
    [true, true, "Update installed. Relaunching..."],
  ])("asks before losing unsaved work (accepted: %s) and relaunches only when accepted", async (accepted, relaunched, message) => {
    const invoke = fakeHost();
    // The desktop host's confirm answers with a promise.
    const confirm = vi.spyOn(window, "confirm").mockImplementation(() => Promise.resolve(accepted) as unknown as boolean);
    render(<SuiteRoot />);
    await flush();
    fireEvent.click(screen.getByRole("button", { name: "Update now" }));
    await flush();
    await flush();
    expect(confirm).toHaveBeenCalledOnce();
    expect(invoke.mock.calls.some(([command]) => command === "plugin:process|restart")).toBe(relaunched);
    // Started from inside the application: a kept update is told there too.
    expect(document.querySelector(".toast-message")?.textContent ?? null).toBe(relaunched ? null : message);
    fireEvent.click(screen.getAllByRole("button", { name: "Suite home" })[0]);
    expect(within(document.querySelector(".suite-home-layer") as HTMLElement).getByText(message)).toBeTruthy();
  });
});
