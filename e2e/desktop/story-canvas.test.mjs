// The story canvas in the real window, on the sample story: its nodes and edges drawn, a node made from the
// context menu, a connection made and one refused, copy and paste under new ids, delete and undo, the
// findings control locating a finding, a node made connected to a beat, an edge label edited, beats grouped
// into a dialogue and dissolved again, a scene image imported for a beat through the file dialog, an
// inspector tab's node located from another scope, and the story files on disk after each commit.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { build } from "rolldown";
import {
  answerDialogs,
  makeHome,
  pageActions,
  repoRoot,
  startApp,
  waitFor,
  openStoryApplication,
} from "./session.mjs";

async function writeSampleStory(universe) {
  const outDir = mkdtempSync(join(tmpdir(), "story-canvas-files-"));
  try {
    const file = join(outDir, "write.mjs");
    await build({
      input: join(repoRoot, "e2e/desktop/storyCanvasFiles.entry.ts"),
      platform: "node",
      output: { file, format: "esm" },
      logLevel: "silent",
    });
    execFileSync(process.execPath, [file, universe]);
  } finally {
    rmSync(outDir, { recursive: true, force: true });
  }
}

describe("the story canvas in the desktop window", () => {
  let app, home, outside, universe;
  const { run } = pageActions(() => app);
  // The story is stored one file per event; these read what is on disk now.
  const eventsFolder = () =>
    join(
      universe,
      ".orvanel/.brindlewick/stories/harbor/sequences/sequence-act-1/events",
    );
  const storedEvents = () =>
    readdirSync(eventsFolder())
      .filter((name) => name.endsWith(".json"))
      .map(
        (name) =>
          JSON.parse(readFileSync(join(eventsFolder(), name), "utf8")).event,
      );
  const eventIds = () => storedEvents().map((event) => event.id);
  // Which events the sequence holds: a removed event's file may stay on disk, its membership does not.
  const sequenceEventIds = () =>
    JSON.parse(
      readFileSync(
        join(
          universe,
          ".orvanel/.brindlewick/stories/harbor/sequences/sequence-act-1/sequence.json",
        ),
        "utf8",
      ),
    ).sequence.eventIds;
  const storedEvent = (id) => storedEvents().find((event) => event.id === id);
  const statusText = () =>
    run(
      `return document.querySelector("section.active .story-status")?.textContent ?? ""`,
    );
  const waitForStatus = (text) =>
    waitFor(async () => (await statusText()).includes(text)).catch(
      async (error) => {
        throw new Error(`${error.message}; status "${await statusText()}"`);
      },
    );
  const nodeIds = () =>
    run(
      `return [...document.querySelectorAll("section.active .react-flow__node")].map((node) => node.dataset.id)`,
    );
  // The canvas listens on the window in the capture phase; the page gets these as from the keyboard.
  const pageKey = (key, ctrl = false) =>
    run(
      `window.dispatchEvent(new KeyboardEvent("keydown", { key: arguments[0], ctrlKey: arguments[1], bubbles: true, cancelable: true }));`,
      key,
      ctrl,
    );
  // Nodes of the sample story overlap where it stores them, so a click is sent to the node element itself.
  const clickNode = (id) =>
    run(
      `const node = document.querySelector('section.active .react-flow__node[data-id="' + arguments[0] + '"]');
       node.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true, detail: 1 }));`,
      id,
    );
  const menuClick = (label) =>
    run(
      `const item = [...document.querySelectorAll(".canvas-context-menu button, .canvas-context-menu [role=menuitem]")].find((b) => b.textContent.trim() === arguments[0] || b.textContent.trim().startsWith(arguments[0] + " "));
       if (!item) throw new Error("no menu entry " + arguments[0] + " in " + document.querySelector(".canvas-context-menu")?.textContent);
       item.dispatchEvent(new MouseEvent("mouseenter", { bubbles: true }));
       item.click();`,
      label,
    );

  before(async () => {
    outside = mkdtempSync(join(tmpdir(), "vorne-e2e-story-canvas-"));
    universe = join(outside, "Harbor Reach");
    mkdirSync(join(universe, ".orvanel"), { recursive: true });
    writeFileSync(
      join(universe, ".orvanel/universe.json"),
      '{"name": "Harbor Reach"}\n',
    );
    writeFileSync(
      join(universe, "Mara.md"),
      "---\nid: character:mara\ntype: character\nname: Mara\n---\n# Mara\n",
    );
    await writeSampleStory(universe);
    home = makeHome();
    app = await startApp({ home, extraEnv: answerDialogs(home) });
    await openStoryApplication(app, universe);
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector("section.suite-brindlewick.active .react-flow__node") !== null`,
        )) === true,
      { timeout: 30000 },
    );
  });
  after(async () => {
    await app?.stop();
    rmSync(outside, { recursive: true, force: true });
  });

  it("draws the sample story's nodes and edges, in a light and a dark theme", async () => {
    // The sample story was left inside its first event: the path's first crumb leads back to the sequence.
    await run(
      `document.querySelector("section.active .canvas-breadcrumb button").click()`,
    );
    await waitFor(async () => (await nodeIds()).includes("event:lighthouse"));
    const ids = await nodeIds();
    for (const id of [
      "start:sequence:act-1",
      "event:docks",
      "event:lighthouse",
    ])
      assert.ok(ids.includes(id), `${id} in ${ids}`);
    const edges = await run(
      `return [...document.querySelectorAll("section.active .react-flow__edge")].map((edge) => edge.dataset.id ?? edge.getAttribute("data-testid"))`,
    );
    // The route from the docks' decision outcome to the lighthouse, drawn in the visual layer too.
    assert.ok(edges.includes("edge:transition:tr4"), `route drawn in ${edges}`);
    assert.equal(
      await run(
        `return document.querySelector('.react-flow__node[data-id="event:lighthouse"] .story-node').className`,
      ),
      "story-node event event-overview terminal",
    );
    await app.screenshot("story-canvas-light");
    const toggle = () =>
      app.invoke("automation:menu-activate", { id: "suite:style:toggle-mode" });
    await toggle();
    await waitFor(
      async () =>
        (await run(`return document.documentElement.dataset.theme`)) ===
        "halvenmoor-dark",
    );
    await app.screenshot("story-canvas-dark");
    await toggle();
  });

  it("lays the sequence out again from the canvas tools, so its events no longer overlap", async () => {
    const overlap = () =>
      run(
        `const box = (id) => document.querySelector('section.active .react-flow__node[data-id="' + id + '"]').getBoundingClientRect();
         const a = box("event:docks"), b = box("event:lighthouse");
         return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;`,
      );
    // The sample story stores its two events on top of each other.
    assert.equal(await overlap(), true);
    await run(
      `document.querySelector("section.active button[title='More canvas tools']").click()`,
    );
    await run(
      `[...document.querySelectorAll("section.active .canvas-tools-menu button")].find((b) => b.textContent.trim() === "Apply layout").click()`,
    );
    await waitForStatus("Applied branching layout saved.");
    await waitFor(async () => (await overlap()) === false);
    await run(
      `document.querySelector("section.active .react-flow__controls-fitview").click()`,
    );
    await app.screenshot("story-canvas-laid-out");
  });

  it("creates an event from the pane's context menu and saves it", async () => {
    const before = eventIds();
    await run(
      `const pane = document.querySelector("section.active .react-flow__pane");
       const r = pane.getBoundingClientRect();
       pane.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: r.left + r.width - 160, clientY: r.top + r.height - 120, button: 2 }));`,
    );
    await waitFor(async () =>
      (
        await run(
          `return document.querySelector(".canvas-context-menu")?.textContent ?? ""`,
        )
      ).includes("Create event"),
    );
    await menuClick("Events");
    await menuClick("Event");
    await waitFor(async () => eventIds().length === before.length + 1, {
      timeout: 15000,
    });
    const created = eventIds().find((id) => !before.includes(id));
    await waitFor(async () => (await nodeIds()).includes(created));
  });

  it("refuses a connection from a terminal event and connects two events otherwise", async () => {
    // React Flow's connection is a pointer gesture: press on the source handle, release on the target node.
    const drag = (from, to) =>
      run(
        `const handle = document.querySelector('section.active .react-flow__node[data-id="' + arguments[0] + '"] .react-flow__handle.source');
         const target = document.querySelector('section.active .react-flow__node[data-id="' + arguments[1] + '"] .react-flow__handle.target');
         if (!handle || !target) return false;
         const a = handle.getBoundingClientRect(), b = target.getBoundingClientRect();
         const at = (r) => ({ clientX: r.left + r.width / 2, clientY: r.top + r.height / 2 });
         const fire = (type, where, element) => element.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, view: window, button: 0, buttons: type === "mouseup" ? 0 : 1, ...where }));
         fire("mousedown", at(a), handle);
         fire("mousemove", { clientX: at(a).clientX + 30, clientY: at(a).clientY + 10 }, document);
         fire("mousemove", at(b), document);
         fire("mouseup", at(b), document);
         return true;`,
        from,
        to,
      );
    // The terminal lighthouse has no source handle at all: nothing to drag from.
    assert.equal(await drag("event:lighthouse", "event:docks"), false);
    const created = eventIds().at(-1);
    const transitions = () => storedEvent("event:docks").transitions.length;
    const count = transitions();
    assert.equal(await drag("event:docks", created), true);
    await waitFor(async () => transitions() === count + 1, { timeout: 15000 });
  });

  it("copies and pastes an event under a new id, deletes it, and undo brings it back", async () => {
    await clickNode("event:docks");
    await pageKey("c", true);
    await pageKey("v", true);
    await waitFor(async () => sequenceEventIds().includes("event:docks-copy"), {
      timeout: 15000,
    }).catch(async (error) => {
      throw new Error(`${error.message}; status "${await statusText()}"`);
    });
    // The paste selects the pasted event, so Delete removes the copy once the canvas shows it selected.
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector('section.active .react-flow__node[data-id="event:docks-copy"]')?.classList.contains("selected") ?? false`,
        )) === true,
    );
    await pageKey("Delete");
    await waitFor(
      async () => !sequenceEventIds().includes("event:docks-copy"),
      {
        timeout: 15000,
      },
    ).catch(async (error) => {
      throw new Error(
        `${error.message}; status "${await statusText()}", selected ${await run(
          `return [...document.querySelectorAll("section.active .react-flow__node.selected")].map((node) => node.dataset.id)`,
        )}`,
      );
    });
    await app.invoke("automation:menu-activate", { id: "bw:edit:undo" });
    await waitFor(async () => sequenceEventIds().includes("event:docks-copy"), {
      timeout: 15000,
    });
  });

  it("the findings control lists the shadowed route and locates it in its event", async () => {
    await run(
      `document.querySelector("section.active .canvas-findings-button").click()`,
    );
    const text = await run(
      `return document.querySelector("section.active .canvas-findings-popup")?.textContent ?? ""`,
    );
    assert.match(text, /invalid_transition_order/);
    assert.match(text, /unconditional route before later transitions/);
    await run(
      `const row = [...document.querySelectorAll("section.active .canvas-findings-popup li")].find((li) => li.textContent.includes("invalid_transition_order"));
       [...row.querySelectorAll("button")].find((b) => b.textContent.trim() === "Locate").click();`,
    );
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector("section.active .canvas-breadcrumb li.active")?.textContent ?? ""`,
        )) === "Docks",
    );
    assert.equal(
      await run(
        `return document.querySelector("section.active section.canvas-shell").classList.contains("nested-scope")`,
      ),
      true,
    );
  });

  // The rest runs inside the Docks event, where the findings control left the canvas.
  const docksEvent = () => storedEvent("event:docks");
  const activeCrumb = () =>
    run(
      `return document.querySelector("section.active .canvas-breadcrumb li.active")?.textContent ?? ""`,
    );
  const fitView = () =>
    run(
      `document.querySelector("section.active .react-flow__controls-fitview").click()`,
    );
  // Only nodes in view are drawn: after a fit the node may appear a few frames later.
  const waitForNode = (id) =>
    waitFor(async () => (await nodeIds()).includes(id));
  const contextMenuOn = (id) =>
    run(
      `const node = document.querySelector('section.active .react-flow__node[data-id="' + arguments[0] + '"]');
       const r = node.getBoundingClientRect();
       node.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, button: 2, clientX: r.left + 8, clientY: r.top + 8 }));`,
      id,
    );

  it("makes a decision connected from a beat's + menu and stores the transition", async () => {
    assert.equal(await activeCrumb(), "Docks");
    const before = docksEvent().decisions.map((decision) => decision.id);
    await fitView();
    await waitForNode("beat:event:docks:b4");
    await run(
      `const node = document.querySelector('section.active .react-flow__node[data-id="beat:event:docks:b4"]');
       node.querySelector("button[aria-label='Add connected node']").click();`,
    );
    await waitFor(
      async () =>
        (await run(
          `return [...document.querySelectorAll('section.active .react-flow__node[data-id="beat:event:docks:b4"] [role=menuitem]')].some((b) => b.textContent.trim() === "Decision")`,
        )) === true,
    );
    await run(
      `[...document.querySelectorAll('section.active .react-flow__node[data-id="beat:event:docks:b4"] [role=menuitem]')].find((b) => b.textContent.trim() === "Decision").click();`,
    );
    await waitForStatus("Created connected narrative node");
    await waitFor(
      async () => docksEvent().decisions.length === before.length + 1,
      { timeout: 15000 },
    );
    const made = docksEvent().decisions.find(
      (decision) => !before.includes(decision.id),
    );
    const nodeId = `decision:event:docks:${made.id}`;
    assert.ok(
      docksEvent().transitions.some(
        (transition) =>
          transition.from === "beat:event:docks:b4" && transition.to === nodeId,
      ),
      "the new decision is connected from the beat",
    );
    await waitFor(async () => (await nodeIds()).includes(nodeId));
  });

  it("names a transition in the edge label editor and stores the label", async () => {
    await run(
      `[...document.querySelectorAll("section.active .canvas-layer-switch button")].find((b) => b.textContent.trim() === "Logic").click()`,
    );
    await fitView();
    const edge =
      'section.active .react-flow__edge[data-id="edge:transition:tr6"]';
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(arguments[0]) !== null`,
          edge,
        )) === true,
    );
    await run(
      `const path = document.querySelector(arguments[0] + " path");
       const r = path.getBoundingClientRect();
       path.dispatchEvent(new MouseEvent("dblclick", { bubbles: true, cancelable: true, detail: 2, clientX: r.left + r.width / 2, clientY: r.top + r.height / 2 }));`,
      edge,
    );
    await waitFor(
      async () =>
        (await run(
          `return document.activeElement?.getAttribute("aria-label") === "Edge label"`,
        )) === true,
    );
    await run(
      `const input = document.activeElement;
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, "Round again");
       input.dispatchEvent(new Event("input", { bubbles: true }));
       input.form.requestSubmit();`,
    );
    await waitFor(
      async () =>
        docksEvent().transitions.find((transition) => transition.id === "tr6")
          ?.label === "Round again",
      { timeout: 15000 },
    );
    await waitFor(async () =>
      (
        await run(
          `return document.querySelector("section.active .canvas-edge-label")?.parentElement?.textContent ?? ""`,
        )
      ).includes("Round again"),
    );
    await app.screenshot("story-canvas-event-logic");
    await run(
      `[...document.querySelectorAll("section.active .canvas-layer-switch button")].find((b) => b.textContent.trim() === "Visual").click()`,
    );
  });

  it("groups two beats into a named dialogue, then dissolves it", async () => {
    await fitView();
    const dialoguesBefore = docksEvent().dialogues.map(
      (dialogue) => dialogue.id,
    );
    await waitForNode("beat:event:docks:b3");
    await waitForNode("beat:event:docks:b4");
    const selected = () =>
      run(
        `return [...document.querySelectorAll("section.active .react-flow__node.selected")].map((node) => node.dataset.id)`,
      );
    // React Flow adds to the selection while Control alone is held. The keys sent above never came up
    // again, so the window's blur first clears what it believes is pressed. It learns of the key on its
    // next render, so a click that came too early is sent again for the beat still missing.
    await run(`window.dispatchEvent(new Event("blur"));`);
    const wanted = ["beat:event:docks:b3", "beat:event:docks:b4"];
    await waitFor(async () => {
      const ids = await selected();
      const missing = wanted.filter((id) => !ids.includes(id));
      if (missing.length === 0) return true;
      await run(
        `window.dispatchEvent(new KeyboardEvent("keydown", { key: "Control", code: "ControlLeft", ctrlKey: true, bubbles: true }));`,
      );
      await clickNode(missing[0]);
      return false;
    }).catch(async (error) => {
      throw new Error(`${error.message}; selected ${await selected()}`);
    });
    await run(
      `window.dispatchEvent(new KeyboardEvent("keyup", { key: "Control", code: "ControlLeft", bubbles: true }));`,
    );
    await contextMenuOn("beat:event:docks:b3");
    await menuClick("Create Dialogue from selection");
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector("[role=dialog] input") !== null`,
        )) === true,
    );
    assert.match(
      await run(`return document.querySelector("[role=dialog] input").value`),
      / · Docks · Dialogue 2$/,
    );
    await run(
      `const input = document.querySelector("[role=dialog] input");
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, "Quarrel");
       input.dispatchEvent(new Event("input", { bubbles: true }));
       document.querySelector("[role=dialog] form").requestSubmit();`,
    );
    await waitFor(
      async () =>
        docksEvent().dialogues.some((dialogue) => dialogue.title === "Quarrel"),
      { timeout: 15000 },
    );
    const quarrel = docksEvent().dialogues.find(
      (dialogue) => dialogue.title === "Quarrel",
    );
    assert.deepEqual(
      quarrel.beats.map((beat) => beat.id),
      ["b3", "b4"],
    );
    assert.ok(!dialoguesBefore.includes(quarrel.id));
    const dialogueNode = `dialogue:event:docks:${quarrel.id}`;
    await waitFor(async () => (await nodeIds()).includes(dialogueNode));
    await contextMenuOn(dialogueNode);
    await menuClick("Dissolve Dialogue");
    await waitFor(
      async () =>
        !docksEvent().dialogues.some((dialogue) => dialogue.id === quarrel.id),
      { timeout: 15000 },
    );
    const beats = docksEvent().dialogueBeats.map((beat) => beat.id);
    assert.ok(beats.includes("b3") && beats.includes("b4"), `${beats}`);
  });

  it("imports a scene image for a speech beat where the file dialog answers", async () => {
    // The smallest PNG: one transparent pixel.
    const picture = join(outside, "Pier.png");
    writeFileSync(
      picture,
      Buffer.from(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==",
        "base64",
      ),
    );
    answerDialogs(home, { path: picture });
    const beat =
      'section.active .react-flow__node[data-id="beat:event:docks:b1"]';
    await fitView();
    await waitForNode("beat:event:docks:b1");
    await run(
      `document.querySelector(arguments[0] + " button[aria-label='Add scene image']").click()`,
      beat,
    );
    const upload = `[...document.querySelectorAll(arguments[0] + " [aria-label='Scene image'] button")].find((b) => b.textContent.includes("Upload a PNG or JPEG image"))`;
    await waitFor(
      async () => (await run(`return ${upload} !== undefined`, beat)) === true,
    );
    await run(`${upload}.click()`, beat);
    await waitForStatus("Set scene image.");
    assert.ok(existsSync(join(universe, ".orvanel/assets/image/Pier.png")));
    const storedBeat = () =>
      docksEvent().dialogueBeats.find((item) => item.id === "b1");
    await waitFor(async () =>
      /^scene-image:/.test(storedBeat()?.sceneImage?.id ?? ""),
    ).catch((error) => {
      throw new Error(`${error.message}; b1 ${JSON.stringify(storedBeat())}`);
    });
    // The beat shows the copied picture from the universe.
    await waitFor(async () =>
      (
        await run(
          `return document.querySelector(arguments[0] + " .scene-image-figure img")?.getAttribute("src") ?? ""`,
          beat,
        )
      ).endsWith("/.orvanel/assets/image/Pier.png"),
    );
  });

  it("locates an inspector tab's node after the canvas moved to another scope", async () => {
    await fitView();
    // The card the hold opened is the one whose title was not there before.
    const cardTitles = () =>
      run(
        `return [...document.querySelectorAll("section.active .event-inspector-card-title")].map((title) => title.textContent)`,
      );
    const before = await cardTitles();
    // Directed opening: holding the primary button on a node opens its inspector.
    await run(
      `const node = document.querySelector('section.active .react-flow__node[data-id="beat:event:docks:b1"]');
       const r = node.getBoundingClientRect();
       node.dispatchEvent(new PointerEvent("pointerdown", { bubbles: true, cancelable: true, button: 0, clientX: r.left + 10, clientY: r.top + 10 }));`,
    );
    let title;
    await waitFor(
      async () => {
        title = (await cardTitles()).find((text) => !before.includes(text));
        return title !== undefined;
      },
      { timeout: 15000 },
    );
    await run(
      `document.querySelector('section.active .react-flow__node[data-id="beat:event:docks:b1"]').dispatchEvent(new PointerEvent("pointerup", { bubbles: true }));`,
    );
    await run(
      `document.querySelector("section.active .canvas-breadcrumb button").click()`,
    );
    await waitFor(async () => (await nodeIds()).includes("event:lighthouse"));
    await run(
      `const card = [...document.querySelectorAll("section.active .event-inspector-card")].find((item) => item.querySelector(".event-inspector-card-title")?.textContent === arguments[0]);
       card.querySelector("button[aria-label='Locate on canvas']").click();`,
      title,
    );
    await waitFor(async () => (await activeCrumb()) === "Docks");
    const located = () =>
      run(
        `const node = document.querySelector('section.active .react-flow__node[data-id="beat:event:docks:b1"]');
         return node ? node.className : "not drawn";`,
      );
    await waitFor(async () => (await located()).includes("selected")).catch(
      async (error) => {
        await app.screenshot("story-canvas-located");
        throw new Error(`${error.message}; b1 ${await located()}`);
      },
    );
  });
});
