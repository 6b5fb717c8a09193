// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render, renderHook, screen } from "@testing-library/react";
import { useEffect } from "react";
import { ToastProvider, useToast } from "./ToastProvider";
import { emptyToastQueue, enqueueToast } from "./toastQueue";

type Show = ReturnType<typeof useToast>["showToast"];

function setup(): { show: Show } {
  const api: { show: Show } = { show: () => {} };
  function Grab() {
    const { showToast } = useToast();
    useEffect(() => {
      api.show = showToast;
    }, [showToast]);
    return null;
  }
  render(
    <ToastProvider>
      <Grab />
    </ToastProvider>,
  );
  return api;
}

function shownText(): string | null {
  return document.querySelector(".toast-message")?.textContent ?? null;
}

describe("toast queue", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  it("shows two identical toasts in a row once, and again after the first has gone", () => {
    const api = setup();
    act(() => {
      api.show("Save failed.", "error");
      api.show("Save failed.", "error");
    });
    expect(shownText()).toBe("Save failed.");
    act(() => vi.advanceTimersByTime(5000));
    expect(shownText()).toBeNull();
    act(() => api.show("Save failed.", "error"));
    expect(shownText()).toBe("Save failed.");
  });

  it("keeps each kind on screen for its own time, one after another", () => {
    const api = setup();
    act(() => {
      api.show("Careful.", "warning");
      api.show("Broken.", "error");
      api.show("Done.");
    });
    expect(screen.getByRole("status").className).toBe("toast-message toast-warning");
    expect((document.querySelector(".toast-container") as HTMLElement).style.getPropertyValue("--toast-duration")).toBe("4000ms");
    act(() => vi.advanceTimersByTime(3999));
    expect(shownText()).toBe("Careful.");
    act(() => vi.advanceTimersByTime(1));
    expect(shownText()).toBe("Broken.");
    act(() => vi.advanceTimersByTime(4999));
    expect(shownText()).toBe("Broken.");
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByRole("status").className).toBe("toast-message toast-info");
    act(() => vi.advanceTimersByTime(3000));
    expect(shownText()).toBeNull();
  });

  it("drops a toast equal to the one on screen or the last waiting one, not to an earlier one", () => {
    let queue = enqueueToast(emptyToastQueue, "A", "info");
    queue = enqueueToast(queue, "A", "info");
    queue = enqueueToast(queue, "B", "info");
    queue = enqueueToast(queue, "B", "info");
    queue = enqueueToast(queue, "B", "success");
    queue = enqueueToast(queue, "B", "info");
    expect(queue.current?.message).toBe("A");
    expect(queue.waiting.map((toast) => `${toast.message}/${toast.kind}`)).toEqual(["B/info", "B/success", "B/info"]);
  });

  it("refuses to be used outside a provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => renderHook(() => useToast())).toThrow("useToast must be used within a ToastProvider");
  });
});
