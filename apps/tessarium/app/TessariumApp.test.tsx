// @vitest-environment jsdom
import {
  act,
  cleanup,
  fireEvent,
  render,
  screen,
  within,
} from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { filesOf, note } from "../model/fixtures/readerUniverse";
import { readerSettingsKey } from "../model/readerSettings";
import type { SuiteChrome } from "../../suite/web/ui/suiteChrome";
import { desktopOnlyMessage, TessariumApp } from "./TessariumApp";

const ada = note(
  "id: ada\ntype: character\nname: Ada\nstatus: canon",
  "Born in 1815.\nFriend of [[Bram]].",
);
const bram = note(
  "id: bram\ntype: character\nname: Bram\nstatus: canon",
  "Sailor. Knows [[Ada]].",
);

function snapshot(root: string, files: Record<string, string>) {
  return { rootPath: root, files: filesOf(files), directories: [], errors: [] };
}

type Answer = (args: Record<string, unknown>) => unknown;

function fakeHost(answers: Record<string, Answer>) {
  const invoke = vi.fn(
    async (command: string, args: Record<string, unknown> = {}) => {
      const answer = answers[command];
      if (!answer) throw new Error(`Command ${command} not found`);
      return answer(args);
    },
  );
  window.__VORNE_IPC__ = {
    invoke: invoke as never,
    listen: (() => () => {}) as never,
  };
  return invoke;
}

async function settle() {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(800);
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.__VORNE_IPC__;
});

describe("reader root in a plain browser", () => {
  it("keeps the loading screen 700 ms, then refuses to open a folder and writes its settings", async () => {
    render(<TessariumApp />);
    expect(screen.getByRole("status").className).toContain(
      "brand-loading-tessarium",
    );
    await act(async () => {
      await vi.advanceTimersByTimeAsync(650);
    });
    expect(screen.getByText("Preparing your reading space…")).toBeTruthy();
    await settle();
    fireEvent.click(screen.getByRole("button", { name: /Open Universe/ }));
    expect(screen.getByRole("alert").textContent).toBe(desktopOnlyMessage);
    expect(JSON.parse(localStorage.getItem(readerSettingsKey)!)).toMatchObject({
      theme: "halvenmoor-dark",
      primaryFont: "serif",
    });
  });
});

describe("reader root in the desktop host", () => {
  it("opens the last universe by itself, shows an entry with its backlink and files a correction without touching the note", async () => {
    localStorage.setItem(
      readerSettingsKey,
      JSON.stringify({ recentUniverse: "/u/Small" }),
    );
    const invoke = fakeHost({
      index_vault: () =>
        snapshot("/u/Small", { "Ada.md": ada, "Bram.md": bram }),
      save_universe_text_file: (args) => ({
        ok: true,
        path: args.relativePath,
        modifiedMs: 1,
        message: null,
      }),
    });
    render(<TessariumApp />);
    await settle();
    expect(invoke).toHaveBeenCalledWith("index_vault", { path: "/u/Small" });
    const toc = screen.getByRole("complementary", {
      name: "Table of contents",
    });
    fireEvent.click(within(toc).getByRole("button", { name: "Ada" }));
    expect(screen.getByRole("heading", { name: "Ada" })).toBeTruthy();
    expect(
      within(screen.getByText("Related entries").closest("section")!).getByRole(
        "button",
        { name: "Bram" },
      ),
    ).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: /Suggest correction/ }));
    const send = screen.getByRole("button", {
      name: "Send to Halvenmoor review",
    }) as HTMLButtonElement;
    expect(send.disabled).toBe(true);
    const draft = screen.getByRole("textbox", { name: "Proposed Markdown" });
    fireEvent.change(draft, { target: { value: ada.replace("1815", "1816") } });
    expect(screen.getByText("2 changed lines")).toBeTruthy();
    fireEvent.click(send);
    const writes = () =>
      invoke.mock.calls
        .filter(([command]) => command === "save_universe_text_file")
        .map(([, args]) => args as Record<string, string>);
    const proposalWrite = () =>
      writes().find((args) =>
        args.relativePath.startsWith(".orvanel/changes/"),
      );
    // The proposal is written after a few turns of its own (on a busy machine, more than one).
    await act(async () => {
      await vi.waitFor(() => expect(proposalWrite()).toBeDefined());
    });
    const proposal = proposalWrite();
    expect(proposal?.relativePath).toMatch(
      /^\.orvanel\/changes\/ada-tessarium-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d-\d{3}Z\.json$/,
    );
    expect(JSON.parse(proposal!.content)).toMatchObject({
      target: { entityId: "ada", path: "Ada.md" },
      proposed: { diff: "-Born in 1815.\n+Born in 1816." },
    });
    expect(writes().some((args) => args.relativePath.endsWith(".md"))).toBe(
      false,
    );
    expect(screen.getByText("Correction ready for review")).toBeTruthy();
  });

  it("lets the last of two overlapping opens win and shows a failed publication save", async () => {
    let releaseSlow: (value: unknown) => void = () => {};
    fakeHost({
      index_vault: (args) =>
        args.path === "/u/Slow"
          ? new Promise((resolve) => {
              releaseSlow = resolve;
            })
          : snapshot(String(args.path), { "Ada.md": ada }),
      save_universe_text_file: () => ({
        ok: false,
        path: "",
        modifiedMs: null,
        message: "Disk is read-only.",
      }),
    });
    const onReady = vi.fn();
    const view = render(
      <TessariumApp suiteChrome={suiteChrome("/u/Slow", onReady)} />,
    );
    await settle();
    view.rerender(
      <TessariumApp suiteChrome={suiteChrome("/u/Fast", onReady)} />,
    );
    await settle();
    releaseSlow(snapshot("/u/Slow", { "Bram.md": bram }));
    await settle();
    const universe = screen.getByTitle("/u/Fast");
    expect(screen.queryByTitle("/u/Slow")).toBeNull();
    expect(onReady).toHaveBeenCalled();

    fireEvent.click(universe);
    const canon = screen.getByRole("checkbox", { name: /Canon/ });
    fireEvent.click(canon);
    expect(
      (
        screen.getByRole("button", {
          name: "Save publication settings",
        }) as HTMLButtonElement
      ).disabled,
    ).toBe(true);
    fireEvent.click(canon);
    fireEvent.click(
      screen.getByRole("button", { name: "Save publication settings" }),
    );
    await settle();
    expect(screen.getByRole("alert").textContent).toBe("Disk is read-only.");
  });
});

describe("reader root inside the suite", () => {
  it("reads the universe again when it comes back to the front, on the page it showed", async () => {
    let files: Record<string, string> = { "Ada.md": ada };
    const invoke = fakeHost({ index_vault: () => snapshot("/u/Small", files) });
    const shown = (active: boolean) => (
      <TessariumApp
        suiteChrome={{ ...suiteChrome("/u/Small", () => {}), active }}
      />
    );
    const reads = () =>
      invoke.mock.calls.filter(([command]) => command === "index_vault").length;
    const view = render(shown(true));
    await settle();
    const toc = () =>
      within(screen.getByRole("complementary", { name: "Table of contents" }));
    fireEvent.click(toc().getByRole("button", { name: "Ada" }));
    files = { "Ada.md": ada.replace("1815", "1816"), "Bram.md": bram };
    view.rerender(shown(false));
    await settle();
    expect(reads()).toBe(1);
    // Reading a universe writes nothing into it.
    expect(invoke.mock.calls.map(([command]) => command)).not.toContain(
      "save_universe_text_file",
    );
    view.rerender(shown(true));
    await settle();
    expect(reads()).toBe(2);
    expect(toc().getByRole("button", { name: "Bram" })).toBeTruthy();
    expect(screen.getByRole("heading", { name: "Ada" })).toBeTruthy();
    expect(screen.getByText(/Born in 1816/)).toBeTruthy();
  });
});

function suiteChrome(
  sharedUniversePath: string,
  onReady: () => void,
): SuiteChrome {
  const settings = {
    localePreference: "en",
    locale: "en",
    onLocalePreferenceChange() {},
    primaryFont: "serif",
    onPrimaryFontChange() {},
    style: "github",
    onStyleChange() {},
    onToggleStyleMode() {},
    update: { status: "idle" },
    versionControl: { state: "unavailable" },
  } as unknown as SuiteChrome["suiteSettings"];
  return {
    active: true,
    sharedUniversePath,
    onReady,
    onHome() {},
    onReload() {},
    registerUnsavedWorkCheck: () => () => {},
    renderAppSwitcher: () => null,
    suiteSettings: settings,
  };
}
