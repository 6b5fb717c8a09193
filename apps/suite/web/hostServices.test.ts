// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { checkForUpdate, DEFAULT_IDENTIFIER, installUpdate, listenToHost, readHostInfo, type DownloadEvent } from "./hostServices";
import type { VorneIpc } from "./hostBridge";

afterEach(() => {
  delete window.__VORNE_IPC__;
});

function host(answers: Record<string, unknown>, listen: VorneIpc["listen"] = () => () => {}) {
  const invoke = vi.fn(async (command: string) => {
    if (!(command in answers)) throw `Command ${command} not found`;
    return answers[command];
  });
  window.__VORNE_IPC__ = { invoke: invoke as never, listen };
  return invoke;
}

// A host whose updater answers every call with a job id and reports through events.
function jobHost({ early = [] as Record<string, unknown>[] } = {}) {
  const id = 7;
  const handlers = new Map<string, Set<(payload: unknown) => void>>();
  const emit = (event: string, payload: unknown) => handlers.get(event)?.forEach((handler) => handler(payload));
  const invoke = vi.fn(async (command: string) => {
    // Events may overtake the answer that names their job.
    for (const payload of early) emit("updater-progress", { id, ...payload });
    return command.startsWith("plugin:updater|") ? { id } : null;
  });
  window.__VORNE_IPC__ = {
    invoke: invoke as never,
    listen: ((event: string, handler: (payload: unknown) => void) => {
      if (!handlers.has(event)) handlers.set(event, new Set());
      handlers.get(event)!.add(handler);
      return () => handlers.get(event)!.delete(handler);
    }) as never,
  };
  return {
    id,
    emit,
    listeners: () => [...handlers.values()].reduce((sum, set) => sum + set.size, 0),
    async started(command: string, args: Record<string, unknown> = {}) {
      await vi.waitFor(() => expect(invoke).toHaveBeenCalledWith(command, args));
      await Promise.resolve();
    },
  };
}

describe("host services", () => {
  it("answers the development version and the default identifier outside the desktop host", async () => {
    await expect(readHostInfo()).resolves.toEqual({ version: "development", identifier: DEFAULT_IDENTIFIER });
    await expect(checkForUpdate()).rejects.toThrow("Updates are only available in the desktop app.");
    expect(listenToHost("suite-menu", () => {})).toBeTypeOf("function");
  });

  it("asks the host for its version and identifier", async () => {
    host({ "plugin:app|version": "0.2.0", "plugin:app|identifier": "org.example.vorne" });
    await expect(readHostInfo()).resolves.toEqual({ version: "0.2.0", identifier: "org.example.vorne" });
  });

  it.each([
    [null, null],
    [{ available: false }, null],
    [{ version: "0.3.0", notes: "Faster." }, { version: "0.3.0", notes: "Faster." }],
    [{ version: "0.3.0", body: "Notes." }, { version: "0.3.0", notes: "Notes." }],
    [{ version: "0.3.0" }, { version: "0.3.0", notes: null }],
  ])("reads the update answer %j as %j", async (answer, expected) => {
    const updater = jobHost();
    const checked = checkForUpdate();
    await updater.started("plugin:updater|check");
    updater.emit("updater-check", { id: 99, update: { version: "9.9.9" } }); // another job's answer
    updater.emit("updater-check", { id: updater.id, update: answer });
    await expect(checked).resolves.toEqual(expected);
  });

  it("rejects a check with the updater's failure text", async () => {
    const updater = jobHost();
    const checked = checkForUpdate();
    await updater.started("plugin:updater|check");
    updater.emit("updater-check", { id: updater.id, failure: "The update endpoint must use HTTPS: http://x" });
    await expect(checked).rejects.toThrow("The update endpoint must use HTTPS: http://x");
  });

  it("follows an install's progress events, including those sent before the job id arrived", async () => {
    const updater = jobHost({ early: [{ event: "Started", contentLength: 10 }] });
    const events: DownloadEvent[] = [];
    const installed = installUpdate({ version: "0.3.0", notes: null }, (event) => events.push(event));
    await updater.started("plugin:updater|download_and_install", { version: "0.3.0" });
    updater.emit("updater-progress", { id: updater.id, event: "Progress", chunkLength: 4 });
    updater.emit("updater-progress", { id: updater.id, event: "Progress", chunkLength: 6 });
    updater.emit("updater-progress", { id: updater.id, event: "Finished" });
    updater.emit("updater-progress", { id: updater.id, event: "Installed", version: "0.3.0" });
    await expect(installed).resolves.toBeUndefined();
    expect(events).toEqual([
      { event: "Started", contentLength: 10 },
      { event: "Progress", chunkLength: 4 },
      { event: "Progress", chunkLength: 6 },
      { event: "Finished" },
    ]);
    expect(updater.listeners()).toBe(0);
  });

  it("rejects an install that fails with the updater's text", async () => {
    const updater = jobHost();
    const installed = installUpdate({ version: "0.3.0", notes: null });
    await updater.started("plugin:updater|download_and_install", { version: "0.3.0" });
    updater.emit("updater-progress", { id: updater.id, event: "Failed", message: "The update's signature does not match its contents." });
    await expect(installed).rejects.toThrow("The update's signature does not match its contents.");
  });

  it("undoes a late registration when the listener was removed first", async () => {
    const unlisten = vi.fn();
    let register!: (fn: () => void) => void;
    host({}, (() => new Promise<() => void>((resolve) => (register = resolve))) as never);
    const remove = listenToHost("suite-menu", () => {});
    remove();
    register(unlisten);
    await Promise.resolve();
    await Promise.resolve();
    expect(unlisten).toHaveBeenCalledOnce();
  });
});
