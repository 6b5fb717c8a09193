// The story inspector in the real window, on a universe holding the sample story: the event card, a
// decision tab and a speech beat tab each edit one field and the story files on disk follow; path text
// is applied from the event card and a broken one is refused with its message. Screenshots of the dock
// in a light and a dark theme.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import {
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { sampleStoryFiles } from "./sampleStory.mjs";
import {
  holdPointer,
  makeHome,
  pageActions,
  startApp,
  waitFor,
  openStoryApplication,
} from "./session.mjs";

function jsonFiles(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return jsonFiles(path);
    return entry.name.endsWith(".json") ? [path] : [];
  });
}

describe("the story inspector in the desktop window", () => {
  let app, outside, universe;
  const { run, find } = pageActions(() => app);
  const storyFolder = () => join(universe, ".orvanel/.brindlewick/stories");
  // The event's record as the last save left it on disk.
  const eventOnDisk = (id) => {
    for (const path of jsonFiles(storyFolder())) {
      const json = JSON.parse(readFileSync(path, "utf8"));
      if (json.event?.id === id) return json.event;
    }
    return undefined;
  };
  const waitForDisk = (read, expected) =>
    waitFor(() => {
      try {
        return JSON.stringify(read()) === JSON.stringify(expected);
      } catch {
        return false;
      }
    }).catch(() => {
      throw new Error(
        `on disk: ${JSON.stringify(read())}, wanted ${JSON.stringify(expected)}`,
      );
    });
  const dock = `section.active aside.event-authoring-dock`;
  const expandedCard = `${dock} div.event-inspector-card.expanded`;
  // Sets a field of the expanded card by its label, as typing would.
  const setField = (label, value) =>
    run(
      `const card = document.querySelector(arguments[2]);
       const field = [...card.querySelectorAll("label")].find((l) => l.firstElementChild?.textContent === arguments[0])?.querySelector("input, textarea, select")
         ?? card.querySelector("[aria-label='" + arguments[0] + "']");
       if (!field) throw new Error("no field " + arguments[0] + " in " + card.textContent.slice(0, 300));
       const proto = field instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : field instanceof HTMLSelectElement ? HTMLSelectElement.prototype : HTMLInputElement.prototype;
       Object.getOwnPropertyDescriptor(proto, "value").set.call(field, arguments[1]);
       field.dispatchEvent(new Event(field instanceof HTMLSelectElement ? "change" : "input", { bubbles: true }));`,
      label,
      value,
      expandedCard,
    );
  const clickIn = (scope, text) =>
    run(
      `const button = [...document.querySelectorAll(arguments[1] + " button")].find((b) => b.textContent.trim() === arguments[0] || b.getAttribute("aria-label") === arguments[0]);
       if (!button) throw new Error("no button " + arguments[0]);
       button.click();`,
      text,
      scope,
    );
  // Screenshots carry the theme they were taken in.
  const themedShot = async (name) =>
    app.screenshot(
      `${name}-${await run(`return document.documentElement.dataset.theme`)}`,
    );
  const cardText = () =>
    run(
      `return document.querySelector(arguments[0])?.textContent ?? ""`,
      expandedCard,
    );
  const waitForCard = (kind, text) =>
    waitFor(async () => {
      const shown = await run(
        `const card = document.querySelector(arguments[0]);
         return card ? [card.dataset.inspectorKind, card.textContent] : null;`,
        expandedCard,
      );
      return shown !== null && shown[0] === kind && shown[1].includes(text);
    });
  // The canvas opens a node's inspector when the node is held down (its default "directed opening").
  const holdNode = (id) =>
    holdPointer(app, `section.active .react-flow__node[data-id="${id}"]`);

  before(async () => {
    outside = mkdtempSync(join(tmpdir(), "vorne-e2e-story-inspector-"));
    universe = join(outside, "Harbor Reach");
    for (const file of await sampleStoryFiles()) {
      mkdirSync(dirname(join(universe, file.path)), { recursive: true });
      writeFileSync(join(universe, file.path), file.content);
    }
    writeFileSync(
      join(universe, ".orvanel/universe.json"),
      '{"name": "Harbor Reach"}\n',
    );
    writeFileSync(
      join(universe, "Mara.md"),
      "---\nid: character:mara\ntype: character\nname: Mara\n---\n# Mara\n",
    );
    app = await startApp({ home: makeHome() });
    await openStoryApplication(app, universe);
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector("section.suite-brindlewick.active .react-flow__node") !== null`,
        )) === true,
      { timeout: 30000 },
    );
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".suite-intro, .suite-transition") === null`,
        )) === true,
    );
  });
  after(async () => {
    await app?.stop();
    rmSync(outside, { recursive: true, force: true });
  });

  it("opens a decision tab and a speech beat tab from the canvas, each saving its field", async () => {
    await holdNode("decision:event:docks:c1");
    await waitForCard("node", "Decision");
    await setField("Type", "crossroads");
    await waitForDisk(
      () => eventOnDisk("event:docks")?.decisions[0].type,
      "crossroads",
    );

    await holdNode("beat:event:docks:b1");
    await waitForCard("node", "Speech Beat");
    await setField("Director note", "Quietly");
    await waitForDisk(
      () =>
        eventOnDisk("event:docks")?.dialogueBeats.find(
          (beat) => beat.id === "b1",
        )?.directorNote,
      "Quietly",
    );
    // Both tabs stay in the dock, the newest first.
    assert.deepEqual(
      await run(
        `return [...document.querySelectorAll(arguments[0] + " div.event-inspector-card:not([data-inspector-kind=event])")].map((card) => card.querySelector(".event-inspector-card-title")?.textContent.trim())`,
        dock,
      ),
      ["Speech Beat", "Where now?"],
    );
    await app.screenshot("story-inspector-tabs-light");
    const theme = () => run(`return document.documentElement.dataset.theme`);
    const before = await theme();
    await app.invoke("automation:menu-activate", {
      id: "suite:style:toggle-mode",
    });
    await waitFor(async () => (await theme()) !== before);
    await app.screenshot("story-inspector-tabs-dark");
  });
  it("opens the event card of the selected beat from the dock and saves its description at once", async () => {
    // With the tabs closed, the dock offers the selected beat's event.
    while (
      await run(
        `const close = document.querySelector(arguments[0] + " [aria-label='Close inspector']");
         close?.click();
         return close !== null;`,
        dock,
      )
    );
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector("section.active aside[aria-label='Event authoring dock']") !== null`,
        )) === true,
    );
    await clickIn(dock, "Open inspector");
    await waitForCard("event", "Docks");
    await setField("Description", "Night at the docks");
    await waitForDisk(
      () => eventOnDisk("event:docks")?.description,
      "Night at the docks",
    );
    await app.screenshot("story-inspector-event-light");
  });

  it("applies path text from the event card and refuses a broken one with its message", async () => {
    await clickIn(expandedCard, "Path");
    await clickIn(expandedCard, "Source");
    const text = await run(
      `return document.querySelector(arguments[0] + " textarea[aria-label='Path script']").value`,
      expandedCard,
    );
    assert.match(text, /Where now\?/);
    await setField("Path script", text.replace("Where now?", "Which way?"));
    await clickIn(expandedCard, "Apply");
    await waitForDisk(
      () => eventOnDisk("event:docks")?.decisions[0].name,
      "Which way?",
    );

    // The editor shows the applied text once the committed event comes back to it: edit only after that.
    await waitFor(() =>
      run(
        `const card = document.querySelector(arguments[0]);
         return card.querySelector("textarea[aria-label='Path script']")?.value.includes("Which way?") &&
           card.querySelector(".vesket-status.dirty") === null;`,
        expandedCard,
      ),
    );
    const applied = await run(
      `return document.querySelector(arguments[0] + " textarea[aria-label='Path script']").value`,
      expandedCard,
    );
    await setField("Path script", `${applied}\n   stray`);
    await waitFor(async () =>
      (await cardText()).includes(
        "La indentación debe ser múltiplo de 4 espacios.",
      ),
    );
    assert.match(
      await cardText(),
      /L\d+ La indentación debe ser múltiplo de 4 espacios\./,
    );
    assert.equal(
      await run(
        `return [...document.querySelectorAll(arguments[0] + " button")].find((b) => b.textContent.trim() === "Apply")?.disabled ?? null`,
        expandedCard,
      ),
      true,
    );
    await clickIn(expandedCard, "Revert");
    assert.equal(eventOnDisk("event:docks").decisions[0].name, "Which way?");
    const theme = () => run(`return document.documentElement.dataset.theme`);
    const before = await theme();
    await app.invoke("automation:menu-activate", {
      id: "suite:style:toggle-mode",
    });
    await waitFor(async () => (await theme()) !== before);
    await app.screenshot("story-inspector-path-dark");
  });

  it("connects the event to another one by searching for it on its card", async () => {
    await clickIn(expandedCard, "Connections");
    await setField("Connected events", "light");
    await clickIn(expandedCard, "Lighthouse: Top");
    await waitForDisk(
      () =>
        eventOnDisk("event:docks")
          ?.transitions.filter(
            (transition) =>
              transition.from === "event:docks" &&
              transition.to === "event:lighthouse",
          )
          .map((transition) => transition.id),
      ["transition:event:docks:event:lighthouse"],
    );
    await themedShot("story-inspector-connections");
  });

  it("opens a canon reference from the event's context, suggests an edit and edits its working copy", async () => {
    const storyJson = () => {
      const path = jsonFiles(storyFolder()).find((file) =>
        file.endsWith("/story.json"),
      );
      return JSON.parse(readFileSync(path, "utf8"));
    };
    await clickIn(expandedCard, "Preview Canon");
    await waitForCard("canon", "Mara");

    await clickIn(expandedCard, "Suggest Edit");
    await waitForDisk(
      () =>
        storyJson().canonEditSuggestions.map(
          (suggestion) => suggestion.canonRefId,
        ),
      ["character:mara"],
    );

    await clickIn(expandedCard, "Edit working copy");
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(arguments[0] + " textarea[aria-label='Working copy text']") !== null`,
          expandedCard,
        )) === true,
    );
    const original = await run(
      `return document.querySelector(arguments[0] + " textarea[aria-label='Working copy text']").value`,
      expandedCard,
    );
    await setField(
      "Working copy text",
      `${original}\nShe keeps the harbor lights.\n`,
    );
    await clickIn(expandedCard, "Save copy");
    const copies = join(universe, ".orvanel/.brindlewick/working-copies");
    await waitFor(() => {
      try {
        return readdirSync(copies).some((name) =>
          readFileSync(join(copies, name), "utf8").includes(
            "She keeps the harbor lights.",
          ),
        );
      } catch {
        return false;
      }
    });

    await themedShot("story-inspector-canon");
    // The suggestion opens its own card from the reference's list; its title is saved in the story.
    await run(
      `document.querySelector(arguments[0] + " .inspector-suggestions button").click()`,
      expandedCard,
    );
    await waitForCard("canonSuggestion", "Halvenmoor Edit Suggestion");
    await setField("Title", "Mara keeps the lights");
    await waitForDisk(
      () =>
        storyJson().canonEditSuggestions.map((suggestion) => suggestion.title),
      ["Mara keeps the lights"],
    );
    const theme = () => run(`return document.documentElement.dataset.theme`);
    const before = await theme();
    await app.invoke("automation:menu-activate", {
      id: "suite:style:toggle-mode",
    });
    await waitFor(async () => (await theme()) !== before);
    await themedShot("story-inspector-suggestion");
  });

  it("locates the event of its card by moving to the sequence's canvas and centring it", async () => {
    await run(
      `document.querySelector(arguments[0] + " .event-inspector-card[data-inspector-kind=event] [aria-label='Locate on canvas']").click()`,
      dock,
    );
    // Centred: the event node's middle meets the canvas's middle.
    await waitFor(async () => {
      const offset = await run(
        `const pane = document.querySelector("section.active .react-flow")?.getBoundingClientRect();
         const node = document.querySelector('section.active .react-flow__node[data-id="event:docks"]')?.getBoundingClientRect();
         if (!pane || !node) return null;
         return Math.hypot(node.left + node.width / 2 - (pane.left + pane.width / 2), node.top + node.height / 2 - (pane.top + pane.height / 2));`,
      );
      return offset !== null && offset < 4;
    });
    await themedShot("story-inspector-located");
  });

  it("edits the label of a transition edge whose card the session restores", async () => {
    // An inner transition of the docks, as the last save left it.
    const transition = eventOnDisk("event:docks").transitions.find(
      (candidate) => candidate.from.startsWith("beat:"),
    );
    const edgeId = `edge:transition:${transition.id}`;
    // The session as the window stores it for a writer who left this edge's card open.
    await run(
      `const key = "brindlewick.settings.v1";
       const settings = JSON.parse(localStorage.getItem(key));
       const [path] = Object.keys(settings.workspaceSessions);
       const session = settings.workspaceSessions[path];
       const tab = { id: "edge:" + arguments[0], title: "Transition", selection: { type: "edge", id: arguments[0] }, mode: "normal" };
       Object.assign(session, {
         activeScope: { kind: "event", id: "event:docks" },
         inspectorTabs: [tab],
         inspectorExpandedTabId: tab.id,
         eventInspectorOpen: false,
         eventInspectorOpenEventIds: [],
       });
       delete session.eventInspectorExpandedEventId;
       localStorage.setItem(key, JSON.stringify(settings));`,
      edgeId,
    );
    await openStoryApplication(app, universe);
    await waitForCard("edge", "Label");
    await setField("Label", "Onward");
    await waitForDisk(
      () =>
        eventOnDisk("event:docks").transitions.find(
          (candidate) => candidate.id === transition.id,
        )?.label,
      "Onward",
    );
    await themedShot("story-inspector-edge");
  });
});
