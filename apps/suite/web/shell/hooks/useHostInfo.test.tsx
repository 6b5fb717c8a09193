// @vitest-environment jsdom
import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

beforeEach(() => vi.resetModules());
afterEach(() => {
  delete window.__VORNE_IPC__;
});

function host(answer: (command: string) => Promise<unknown>) {
  const invoke = vi.fn(answer);
  window.__VORNE_IPC__ = { invoke: invoke as never, listen: () => () => {} };
  return invoke;
}

async function showVersion() {
  const { useHostInfo } = await import("./useHostInfo");
  function Version() {
    return <p>{useHostInfo(true).version}</p>;
  }
  await act(async () => void render(<Version />));
}

describe("the host's version, asked for as the page starts", () => {
  it("is asked for once, and the shell shows the answer asked for before it rendered", async () => {
    const invoke = host(async (command) =>
      command === "plugin:app|version" ? "0.4.1" : "app.example",
    );
    const { askHostInfo } = await import("./useHostInfo");
    void askHostInfo();
    await showVersion();
    expect(screen.getByText("0.4.1")).toBeTruthy();
    expect(invoke.mock.calls.map(([command]) => command).sort()).toEqual([
      "plugin:app|identifier",
      "plugin:app|version",
    ]);
  });

  it("a failed early ask is reported once the shell uses it, never as an unhandled rejection", async () => {
    host(async () => {
      throw "The host is gone.";
    });
    const unhandled = vi.fn();
    process.on("unhandledRejection", unhandled);
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    try {
      const { askHostInfo } = await import("./useHostInfo");
      await askHostInfo().catch(() => {});
      // Node reports a rejection nobody handled once the turn that rejected it is over.
      await new Promise((resolve) => setImmediate(resolve));
      await showVersion();
      expect(screen.getByText("development")).toBeTruthy();
      expect(logged).toHaveBeenCalledWith(
        "Could not read the host's version:",
        "The host is gone.",
      );
      expect(unhandled).not.toHaveBeenCalled();
    } finally {
      process.off("unhandledRejection", unhandled);
      logged.mockRestore();
    }
  });
});
