// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  act,
  cleanup,
  fireEvent,
  render,
  screen,
} from "@testing-library/react";
import { FEEDBACK_LOAD_TIMEOUT_MS, FeedbackDialog } from "./FeedbackDialog";
import { feedbackFormAddress } from "./feedbackAddress";

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.__ORVANEL_VORNE_VERSION__;
});

describe("feedback dialog", () => {
  it.each([
    [
      "the suite's form, naming the host application",
      "vorne-suite",
      "app=brindlewick&hostApp=vorne-suite&version",
    ],
    ["an application's own form", undefined, "app=brindlewick&version"],
  ])(
    "builds %s with the query parameters in their order",
    (_, hostApp, start) => {
      const address = feedbackFormAddress("https://forms.example.test/vorne/", {
        appId: "brindlewick",
        hostApp,
        version: "0.2.0",
        screen: "suite-home",
        platform: "",
        now: new Date("2024-05-01T10:00:00Z"),
      });
      expect(address).toBe(
        `https://forms.example.test/vorne/new?${start}=0.2.0&screen=suite-home&platform=unknown&timestamp=2024-05-01T10%3A00%3A00.000Z`,
      );
    },
  );

  it("frames the form for the active application with the page's version, and closes on Escape or the backdrop only", () => {
    window.__ORVANEL_VORNE_VERSION__ = "0.2.0";
    const onClose = vi.fn();
    render(
      <FeedbackDialog
        appId="tessarium"
        screen="suite-home"
        version="development"
        onClose={onClose}
        onOpenExternal={vi.fn()}
        formBase="https://forms.example.test"
      />,
    );
    const address = new URL(
      screen.getByTitle("Formulario para enviar feedback").getAttribute("src")!,
    );
    expect(address.pathname).toBe("/new");
    expect([...address.searchParams.keys()]).toEqual([
      "app",
      "hostApp",
      "version",
      "screen",
      "platform",
      "timestamp",
    ]);
    expect(address.searchParams.get("app")).toBe("tessarium");
    expect(address.searchParams.get("hostApp")).toBe("vorne-suite");
    expect(address.searchParams.get("version")).toBe("0.2.0");

    fireEvent.pointerDown(screen.getByRole("dialog"));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.pointerDown(document.querySelector(".feedback-modal-backdrop")!);
    expect(onClose).toHaveBeenCalledTimes(1);
    fireEvent.keyDown(document, { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it("offers the browser when the form has not loaded in time", () => {
    const onOpenExternal = vi.fn();
    render(
      <FeedbackDialog
        screen="suite-home"
        version="0.2.0"
        onClose={vi.fn()}
        onOpenExternal={onOpenExternal}
        formBase="https://forms.example.test"
      />,
    );
    expect(screen.queryByRole("alert")).toBeNull();
    act(() => void vi.advanceTimersByTime(FEEDBACK_LOAD_TIMEOUT_MS));
    expect(screen.getByRole("alert").textContent).toContain(
      "No se pudo cargar el formulario.",
    );
    fireEvent.click(
      screen.getAllByRole("button", { name: "Abrir en navegador" })[0],
    );
    expect(onOpenExternal.mock.calls[0][0]).toMatch(
      /^https:\/\/forms\.example\.test\/new\?app=suite&hostApp=vorne-suite/,
    );
  });

  it("keeps a loaded form", () => {
    render(
      <FeedbackDialog
        screen="suite-home"
        version="0.2.0"
        onClose={vi.fn()}
        onOpenExternal={vi.fn()}
        formBase="https://forms.example.test"
      />,
    );
    fireEvent.load(screen.getByTitle("Formulario para enviar feedback"));
    act(() => void vi.advanceTimersByTime(FEEDBACK_LOAD_TIMEOUT_MS * 2));
    expect(screen.queryByRole("alert")).toBeNull();
  });
});
