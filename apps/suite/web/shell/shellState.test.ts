import { describe, expect, it } from "vitest";
import { routeApp } from "../ui/suiteApps";
import { baseName, readRecentUniverses } from "./recentUniverses";
import {
  chooseUniverse,
  continueFromHome,
  initialShellState,
  markAppReady,
  nextLaunchCount,
  selectApp,
  showHome,
  type ShellState,
} from "./shellState";
import { normalizePrimaryFont } from "../ui/typefaces";

function memoryStore(entries: Record<string, string> = {}) {
  const values = new Map(Object.entries(entries));
  return {
    getItem: (key: string) => values.get(key) ?? null,
    setItem: (key: string, value: string) => void values.set(key, value),
    removeItem: (key: string) => void values.delete(key),
  };
}

const SHARED = { "orvanel-vorne-suite.sharedUniversePath": "/home/ada/Aldemar" };

describe("routing", () => {
  it.each([
    ["/brindlewick", null, "brindlewick"],
    ["/suite/tessarium", "brindlewick", "tessarium"],
    ["/halvenmoor", "tessarium", "halvenmoor"],
    ["/", "brindlewick", "brindlewick"],
    ["/", "notes", "halvenmoor"],
    ["/", "", "halvenmoor"],
    ["/", null, null],
    ["/index.html", null, null],
  ])("path %s with stored app %j routes to %j", (path, stored, expected) => {
    expect(routeApp(path, stored)).toBe(expected);
  });
});

describe("start of the shell", () => {
  it("first start ever: an intro without an application, ready at once, over the home", () => {
    const state = initialShellState(memoryStore(), "/");
    expect(state.overlay).toEqual({ app: null, readyApp: null, ready: true, boot: true });
    expect(state.homeVisible).toBe(true);
    expect(state.activeApp).toBe("halvenmoor");
    expect(state.mounted).toEqual({ halvenmoor: true, brindlewick: false, tessarium: false });
  });

  it("a later start at /tessarium with a universe mounts the reader and waits for it", () => {
    const store = memoryStore({ ...SHARED, "orvanel-vorne-suite.introSeen": "true" });
    const state = initialShellState(store, "/tessarium");
    expect(state.overlay).toEqual({ app: "tessarium", readyApp: "tessarium", ready: false, boot: true });
    expect(state.mounted.tessarium).toBe(true);
    expect(state.mounted.halvenmoor).toBe(false);
    expect(state.homeVisible).toBe(false);
  });

  it("an unknown stored application is the notes application, and the first intro names none", () => {
    const state = initialShellState(memoryStore({ ...SHARED, "orvanel-vorne-suite.activeApp": "atlas" }), "/");
    expect(state.activeApp).toBe("halvenmoor");
    expect(state.overlay).toEqual({ app: null, readyApp: "halvenmoor", ready: false, boot: true });
  });

  it("normalises stored typefaces", () => {
    expect(normalizePrimaryFont("comic")).toBe("sans");
    expect(normalizePrimaryFont("serif")).toBe("serif");
  });

  it.each([
    [null, 1],
    ["1", 2],
    ["41", 42],
    ["many", 1],
    ["-3", 1],
  ])("counts the launch after %j as %i", (stored, expected) => {
    expect(nextLaunchCount(stored)).toBe(expected);
  });
});

describe("recent universes", () => {
  it("reads the object form in key order and drops browser folders", () => {
    const store = memoryStore({
      "orvanel-vorne-suite.recentUniverses": JSON.stringify({
        recentUniverse: "/u/two",
        recentProjects: ["/u/one", "browser:Velmora"],
      }),
    });
    expect(readRecentUniverses(store)).toEqual(["/u/one", "/u/two"]);
  });

  it("migrates from the shared path and the applications' old settings when the suite has no list", () => {
    const store = memoryStore({
      "orvanel-vorne-suite.sharedUniversePath": "/u/shared",
      "halvenmoor.settings.v4": JSON.stringify({ recentUniverses: ["/u/notes", "/u/shared", "  "] }),
      "halvenmoor.settings.v3": "{not json",
      "brindlewick.settings.v1": JSON.stringify({ recentProjects: ["/u/story", 7], lastOpenedProject: "/u/last" }),
      "tessarium.settings.v1": JSON.stringify({ recentUniverse: "browser:Web" }),
    });
    expect(readRecentUniverses(store)).toEqual(["/u/shared", "/u/notes", "/u/story", "/u/last"]);
  });

  it("keeps a stored list even when it is empty, and reads unparsable JSON as empty", () => {
    expect(readRecentUniverses(memoryStore({ ...SHARED, "orvanel-vorne-suite.recentUniverses": "[]" }))).toEqual([]);
    expect(readRecentUniverses(memoryStore({ ...SHARED, "orvanel-vorne-suite.recentUniverses": "[" }))).toEqual([]);
  });

  it("keeps the eight newest of nine universes opened in turn", () => {
    let state = initialShellState(memoryStore(), "/");
    for (let index = 1; index <= 9; index += 1) state = chooseUniverse(state, `/u/${index}`);
    state = chooseUniverse(state, "/u/5");
    expect(state.recentUniverses).toEqual(["/u/5", "/u/9", "/u/8", "/u/7", "/u/6", "/u/4", "/u/3", "/u/2"]);
  });

  it.each([
    ["/home/ada/Aldemar", "Aldemar"],
    ["/home/ada/Aldemar/", "Aldemar"],
    ["C:\\Worlds\\Velmora", "Velmora"],
    ["/", "/"],
  ])("names %s by %s", (path, expected) => {
    expect(baseName(path)).toBe(expected);
  });
});

describe("switching applications", () => {
  function withUniverse(): ShellState {
    return initialShellState(memoryStore({ ...SHARED, "orvanel-vorne-suite.introSeen": "true" }), "/halvenmoor");
  }

  it("waits for an application's first ready report, not for later switches", () => {
    let state = markAppReady(withUniverse(), "halvenmoor");
    expect(state.overlay?.ready).toBe(true);
    state = selectApp({ ...state, overlay: null }, "brindlewick");
    expect(state.overlay).toEqual({ app: "brindlewick", readyApp: "brindlewick", ready: false, boot: false });
    expect(state.mounted).toEqual({ halvenmoor: true, brindlewick: true, tessarium: false });
    state = markAppReady(state, "brindlewick");
    expect(state.overlay?.ready).toBe(true);
    state = selectApp({ ...state, overlay: null }, "halvenmoor");
    expect(state.overlay).toEqual({ app: "halvenmoor", readyApp: "halvenmoor", ready: true, boot: false });
    expect(state.activeApp).toBe("halvenmoor");
  });

  it("shows the home instead when no universe is shared", () => {
    const state = selectApp(initialShellState(memoryStore(), "/"), "tessarium");
    expect(state.homeVisible).toBe(true);
    expect(state.activeApp).toBe("halvenmoor");
    expect(state.mounted.tessarium).toBe(false);
  });

  it("a universe chosen on the home starts a new intro for the home's target and resets readiness", () => {
    let state = markAppReady(withUniverse(), "halvenmoor");
    state = showHome(state, "brindlewick", state.recentUniverses);
    state = { ...state, homeMessage: "Opening universe..." };
    state = chooseUniverse(state, "/home/ada/Velmora");
    expect(state.overlay).toEqual({ app: "brindlewick", readyApp: "brindlewick", ready: false, boot: true });
    expect(state.readiness).toEqual({ halvenmoor: false, brindlewick: false, tessarium: false });
    expect(state).toMatchObject({ activeApp: "brindlewick", homeVisible: false, homeMessage: null, sharedUniversePath: "/home/ada/Velmora" });
    expect(state.recentUniverses[0]).toBe("/home/ada/Velmora");
  });

  it("reopening the universe already open keeps readiness, so no application waits for a report that never comes", () => {
    let state = markAppReady(withUniverse(), "halvenmoor");
    state = markAppReady(selectApp({ ...state, overlay: null }, "brindlewick"), "brindlewick");
    state = showHome({ ...state, overlay: null, homeMessage: "Opening universe..." }, "halvenmoor", ["/home/ada/Velmora", "/home/ada/Aldemar"]);
    state = chooseUniverse(state, "/home/ada/Aldemar");
    expect(state.overlay).toEqual({ app: "halvenmoor", readyApp: "halvenmoor", ready: true, boot: false });
    expect(state.readiness).toEqual({ halvenmoor: true, brindlewick: true, tessarium: false });
    expect(state).toMatchObject({ homeVisible: false, homeMessage: null, recentUniverses: ["/home/ada/Aldemar", "/home/ada/Velmora"] });
    // An application already shown in this run is still ready after the reopen.
    expect(selectApp({ ...state, overlay: null }, "brindlewick").overlay?.ready).toBe(true);
  });

  it("continue hides the home with a transition to the home's target", () => {
    let state = markAppReady(withUniverse(), "halvenmoor");
    state = continueFromHome(showHome(state, "halvenmoor", []));
    expect(state.homeVisible).toBe(false);
    expect(state.overlay).toEqual({ app: "halvenmoor", readyApp: "halvenmoor", ready: true, boot: false });
  });
});
