// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { checkForUpdate, DEFAULT_IDENTIFIER, listenToHost, readHostInfo } from "./hostServices";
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
    host({ "plugin:updater|check": answer });
    await expect(checkForUpdate()).resolves.toEqual(expected);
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
