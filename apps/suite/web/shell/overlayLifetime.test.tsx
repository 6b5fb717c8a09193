// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { SuiteChrome } from "../ui/suiteChrome";
import { SuiteRoot } from "./SuiteRoot";

// An application that never finishes loading.
vi.mock("./placeholders/AppPlaceholder", () => ({
  AppPlaceholder: ({ suiteChrome }: { suiteChrome: SuiteChrome }) => <div>{suiteChrome.renderAppSwitcher()}</div>,
}));

// The story editor stands in as its placeholder too.
vi.mock("./mounts/BrindlewickMount", async () => {
  const { AppPlaceholder } = await import("./placeholders/AppPlaceholder");
  return { BrindlewickMount: ({ suiteChrome }: { suiteChrome: SuiteChrome }) => <AppPlaceholder app="brindlewick" suiteChrome={suiteChrome} /> };
});

const overlay = () => document.querySelector(".suite-intro, .suite-transition");

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  sessionStorage.setItem("orvanel-vorne-suite.feedbackPromptSession", "true");
  localStorage.setItem("orvanel-vorne-suite.sharedUniversePath", "/home/ada/Aldemar");
  window.history.replaceState(null, "", "/brindlewick");
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("an application that never reports ready", () => {
  it("leaves the intro up for a bounded time, then the window is usable", () => {
    render(<SuiteRoot />);
    act(() => vi.advanceTimersByTime(9900));
    expect(overlay()).not.toBeNull();
    act(() => vi.advanceTimersByTime(100));
    expect(overlay()).toBeNull();
    expect(localStorage.getItem("orvanel-vorne-suite.introSeen")).toBe("true");
  });

  it("lets Escape end the intro and a transition at once", async () => {
    render(<SuiteRoot />);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(overlay()).toBeNull();
    // The app switcher loads with the application's frame.
    await act(async () => {
      await vi.dynamicImportSettled();
      await vi.advanceTimersByTimeAsync(0);
    });
    fireEvent.click(screen.getByRole("button", { name: "Open Orvanel Vorne app selector" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Tessarium" }));
    expect(overlay()?.className).toContain("suite-transition");
    act(() => vi.advanceTimersByTime(5000));
    fireEvent.keyDown(window, { key: "Escape" });
    expect(overlay()).toBeNull();
  });
});
