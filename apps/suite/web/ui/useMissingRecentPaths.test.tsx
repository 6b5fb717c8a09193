// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import { useMissingRecentPaths } from "./useMissingRecentPaths";

afterEach(() => {
  cleanup();
  delete window.__VORNE_IPC__;
});

function fakeHost(existing: Set<string>, unreadable = new Set<string>()) {
  const invoke = vi.fn(
    async (_command: string, args?: Record<string, unknown>) => {
      const path = String(args?.path);
      if (unreadable.has(path)) throw "Permission denied";
      return existing.has(path);
    },
  );
  window.__VORNE_IPC__ = { invoke: invoke as never, listen: () => () => {} };
  return invoke;
}

describe("missing recent universes", () => {
  it("reports missing and unreadable folders, never asking about browser folders", async () => {
    const invoke = fakeHost(
      new Set(["/home/ada/Aldemar"]),
      new Set(["/mnt/gone"]),
    );
    const paths = [
      "/home/ada/Aldemar",
      "/home/ada/Removed",
      "/mnt/gone",
      "browser:Velmora",
    ];
    const { result } = renderHook(() => useMissingRecentPaths(paths));
    await waitFor(() =>
      expect([...result.current.missingRecentPaths]).toEqual([
        "/home/ada/Removed",
        "/mnt/gone",
      ]),
    );
    expect(invoke.mock.calls.map((call) => call[1]?.path)).toEqual([
      "/home/ada/Aldemar",
      "/home/ada/Removed",
      "/mnt/gone",
    ]);
    expect(invoke.mock.calls.every((call) => call[0] === "path_exists")).toBe(
      true,
    );
  });

  it("ignores answers for a list that has changed since", async () => {
    const answers = new Map<string, (exists: boolean) => void>();
    window.__VORNE_IPC__ = {
      invoke: ((_command: string, args?: Record<string, unknown>) =>
        new Promise<boolean>((resolve) =>
          answers.set(String(args?.path), resolve),
        )) as never,
      listen: () => () => {},
    };
    const { result, rerender } = renderHook(
      ({ paths }) => useMissingRecentPaths(paths),
      { initialProps: { paths: ["/old"] } },
    );
    rerender({ paths: ["/new"] });
    answers.get("/new")!(false);
    await waitFor(() =>
      expect([...result.current.missingRecentPaths]).toEqual(["/new"]),
    );
    answers.get("/old")!(false);
    // A macrotask runs only once every promise reaction the late answer queued has run.
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect([...result.current.missingRecentPaths]).toEqual(["/new"]);
  });

  it("checks nothing outside the desktop host", () => {
    const { result } = renderHook(() =>
      useMissingRecentPaths(["/home/ada/Removed"]),
    );
    expect(result.current.missingRecentPaths.size).toBe(0);
  });
});
