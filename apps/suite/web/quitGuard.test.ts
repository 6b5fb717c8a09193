// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";

// The module keeps one listener per page, so each case loads it afresh.
async function loadWithHost() {
  vi.resetModules();
  const handlers = new Map<string, (payload: unknown) => void>();
  const answers: unknown[] = [];
  window.__VORNE_IPC__ = {
    invoke: (async (command: string, args: Record<string, unknown>) => {
      if (command === "plugin:quit-guard|answer") answers.push(args);
      return null;
    }) as never,
    listen: ((event: string, handler: (payload: unknown) => void) => {
      handlers.set(event, handler);
      return () => handlers.delete(event);
    }) as never,
  };
  const guard = await import("./quitGuard");
  uninstall = guard.installQuitGuard(window);
  const requestQuit = async (id: number) => {
    handlers.get("quit-requested")?.({ id });
    await new Promise((resolve) => setTimeout(resolve, 0));
  };
  return { ...guard, answers, requestQuit };
}

let uninstall = () => {};

afterEach(() => {
  uninstall();
  delete (window as { __VORNE_IPC__?: unknown }).__VORNE_IPC__;
});

describe("the page's answer to a quit request", () => {
  it("answers quit at once when nothing is unsaved", async () => {
    const { answers, requestQuit, registerQuitGuard } = await loadWithHost();
    registerQuitGuard({
      hasUnsavedWork: () => false,
      settle: async () => false,
    });
    await requestQuit(1);
    expect(answers).toEqual([{ id: 1, decision: "quit" }]);
  });

  it.each([
    [true, "quit"],
    [false, "stay"],
  ])(
    "says it is asking, then answers the user's choice (settled: %s)",
    async (settled, decision) => {
      const { answers, requestQuit, registerQuitGuard } = await loadWithHost();
      let finish: (value: boolean) => void = () => {};
      registerQuitGuard({
        hasUnsavedWork: () => true,
        settle: () => new Promise((resolve) => (finish = resolve)),
      });
      await requestQuit(4);
      // A second Quit while the user is answering only says the page is alive.
      await requestQuit(4);
      expect(answers).toEqual([
        { id: 4, decision: "asking" },
        { id: 4, decision: "asking" },
      ]);
      finish(settled);
      await new Promise((resolve) => setTimeout(resolve, 0));
      expect(answers.at(-1)).toEqual({ id: 4, decision });
    },
  );

  it("stops at the first guard that keeps the window", async () => {
    const { mayQuit, registerQuitGuard } = await loadWithHost();
    const later = vi.fn(async () => true);
    registerQuitGuard({
      hasUnsavedWork: () => true,
      settle: async () => false,
    });
    registerQuitGuard({ hasUnsavedWork: () => true, settle: later });
    expect(await mayQuit()).toBe(false);
    expect(later).not.toHaveBeenCalled();
  });

  it("asks through beforeunload only while work is unsaved", async () => {
    const { registerQuitGuard } = await loadWithHost();
    let unsaved = false;
    const withdraw = registerQuitGuard({
      hasUnsavedWork: () => unsaved,
      settle: async () => true,
    });
    const unload = () => {
      const event = new Event("beforeunload", { cancelable: true });
      window.dispatchEvent(event);
      return event.defaultPrevented;
    };
    expect(unload()).toBe(false);
    unsaved = true;
    expect(unload()).toBe(true);
    withdraw();
    expect(unload()).toBe(false);
  });
});
