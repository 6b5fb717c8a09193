// @vitest-environment jsdom
import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import {
  defaultAiAdvisorSettings,
  type AiAdvisorSettings,
} from "../model/aiAdvisorSettings";
import { advisorViewBox } from "./advisorPlacement";
import { AiAdvisorPanel } from "./AiAdvisorPanel";
import { stubResizeObserver } from "../../suite/web/testing/resizeObserverStub";

const settings = (
  providers: AiAdvisorSettings["providers"],
  activeProviderId = providers[0]?.id ?? "",
): AiAdvisorSettings => ({ providers, activeProviderId });
const one = settings([
  { id: "a", name: "Alpha", url: "https://alpha.example/chat", enabled: true },
  { id: "b", name: "Beta", url: "http://127.0.0.1:9000/", enabled: true },
]);

let calls: [string, Record<string, unknown>][];
let refuse: string | null;
beforeEach(() => {
  calls = [];
  refuse = null;
  stubResizeObserver();
  window.__VORNE_IPC__ = {
    invoke: async <T,>(command: string, args: Record<string, unknown> = {}) => {
      calls.push([command, args]);
      if (command.endsWith("create_webview") && refuse) throw new Error(refuse);
      return null as T;
    },
    listen: () => () => {},
  };
});
afterEach(() => {
  cleanup();
  delete window.__VORNE_IPC__;
});

const names = () =>
  calls.map(([command]) => command.replace("plugin:webview|", ""));

describe("advisor panel", () => {
  it("closes any old view, creates one for the provider, places it, and closes it on a provider change and unmount", async () => {
    const view = render(<AiAdvisorPanel settings={one} onChange={() => {}} />);
    await waitFor(() => expect(names()).toContain("webview_hide"));
    expect(names().slice(0, 2)).toEqual(["webview_close", "create_webview"]);
    expect(calls[1]![1]).toEqual({
      label: "ai-advisor",
      url: "https://alpha.example/chat",
    });
    // jsdom lays nothing out: the empty box hides the view instead of placing it.
    expect(screen.getByText("alpha.example")).toBeTruthy();

    calls = [];
    view.rerender(
      <AiAdvisorPanel
        settings={{ ...one, activeProviderId: "b" }}
        onChange={() => {}}
      />,
    );
    await waitFor(() => expect(names()).toContain("create_webview"));
    expect(names().indexOf("webview_close")).toBeLessThan(
      names().indexOf("create_webview"),
    );
    expect(
      calls.find(([command]) => command.endsWith("create_webview"))![1].url,
    ).toBe("http://127.0.0.1:9000/");

    calls = [];
    await act(async () => view.unmount());
    expect(names()).toEqual(["webview_close"]);
  });

  it("shows the reason when the view cannot be made, and what to do without providers", async () => {
    refuse = "plugin:webview|create_webview not allowed on url";
    render(<AiAdvisorPanel settings={one} onChange={() => {}} />);
    expect(
      await screen.findByText("Could not load Alpha inside Halvenmoor."),
    ).toBeTruthy();
    expect(screen.getByText(refuse)).toBeTruthy();
    cleanup();

    calls = [];
    const off = defaultAiAdvisorSettings();
    render(
      <AiAdvisorPanel
        settings={{
          ...off,
          providers: off.providers.map((provider) => ({
            ...provider,
            enabled: false,
          })),
        }}
        onChange={() => {}}
      />,
    );
    expect(
      screen.getByText("No enabled providers are configured."),
    ).toBeTruthy();
    expect(names()).not.toContain("create_webview");
  });
});

describe("advisor view box", () => {
  const rect = (left: number, top: number, right: number, bottom: number) => ({
    left,
    top,
    right,
    bottom,
  });
  it.each([
    [
      "inside the panel, below the toolbar",
      rect(10, 40, 300, 500),
      rect(0, 0, 400, 600),
      44,
      { left: 10, top: 44, width: 290, height: 456 },
    ],
    [
      "clipped by the panel",
      rect(-20, 50, 500, 900),
      rect(0, 0, 400, 600),
      44,
      { left: 0, top: 50, width: 400, height: 550 },
    ],
    [
      "scrolled out of view",
      rect(0, 700, 400, 900),
      rect(0, 0, 400, 600),
      44,
      null,
    ],
    ["collapsed", rect(0, 44, 0.5, 500), rect(0, 0, 400, 600), 44, null],
  ])("%s", (_case, host, panel, toolbar, expected) => {
    expect(advisorViewBox(host, panel, toolbar)).toEqual(expected);
  });
});
