// The property inspector and the universe tools in the real window on a temporary universe: property edits
// written into the note's front matter byte for byte, schema additions and reordering written to the
// schema file, a variant created and deleted, and a normalisation that meets a note changed on disk.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, utimesSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { makeHome, openNote, reloadWithSharedUniverse, startApp, waitFor, waitForNotesReady, ELEMENT } from "./session.mjs";

const schemaFile = ".orvanel/properties.json";

function write(root, relativePath, text) {
  mkdirSync(dirname(join(root, relativePath)), { recursive: true });
  writeFileSync(join(root, relativePath), text);
}

const kela = [
  "---",
  "# Who this is",
  "id: kela",
  "name: Kela # keeper of the gate",
  "type: character",
  "status: draft",
  "tags: []",
  "aliases: []",
  "mood: calm",
  "rank: 3",
  "brave: false",
  "role: smith",
  "colours: [blue]",
  "---",
  "",
  "Kela keeps the ash gate.",
  "",
].join("\n");

describe("property inspector in the desktop window", () => {
  const home = makeHome();
  const universe = join(home, "worlds", "Ashen Reach");
  let app;

  const run = (script, ...args) => app.client.executeScript(script, args);
  const find = async (using, value) => {
    const found = await app.client.findElement(using, value);
    if (!found?.[ELEMENT])
      throw new Error(
        `no element ${value}; page: ${(await run("return document.body.innerText")).slice(0, 800)}`,
      );
    return found[ELEMENT];
  };
  const click = async (css) =>
    app.client.elementClick(await find("css selector", css));
  const clickButton = async (text, scope = "") =>
    app.client.elementClick(
      await find("xpath", `${scope}//button[normalize-space()='${text}']`),
    );
  const disk = (path) => readFileSync(join(universe, path), "utf8");
  const block = (text) => text.slice(0, text.indexOf("\n---", 3) + 4);
  const schema = () => JSON.parse(disk(schemaFile));
  // React reads a controlled field's value from its native setter and the event that follows.
  const setField = (selector, value, event = "input") =>
    run(
      `const field = document.querySelector(arguments[0]);
       const proto = field instanceof HTMLSelectElement ? HTMLSelectElement.prototype : HTMLInputElement.prototype;
       Object.getOwnPropertyDescriptor(proto, "value").set.call(field, arguments[1]);
       field.dispatchEvent(new Event(arguments[2], { bubbles: true }));`,
      selector,
      value,
      event,
    );
  const settled = (path) =>
    waitFor(
      async () =>
        (await run(
          `return document.querySelector(".hm-save-chip")?.textContent ?? ""`,
        )) !== "Unsaved" && disk(path) !== "",
      {
        timeout: 10000,
      },
    );

  before(async () => {
    write(universe, "Ashen Reach.md", "# Ashen Reach\n");
    write(
      universe,
      schemaFile,
      readFileSync(
        join(import.meta.dirname, "fixtures/inspector-properties.json"),
        "utf8",
      ),
    );
    write(universe, "people/kela.md", kela);
    write(
      universe,
      "places/harbor.md",
      "---\nname: Harbor\nid: harbor\ntype: location\nstatus: draft\ntags: []\naliases: []\n---\n\nDocks.\n",
    );
    app = await startApp({ home });
    await reloadWithSharedUniverse(app, universe);
    await waitForNotesReady(app);
    await openNote(app, "people/kela.md");
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".metadata-editor") !== null`,
        )) === true,
    );
  });
  after(async () => {
    await app?.stop();
  });

  it("writes each widget's value into the front matter, keeping comments, order and the body", async () => {
    // A note already in schema order is not rewritten by being shown.
    assert.equal(
      await run(
        `return document.querySelector(".hm-save-chip")?.textContent ?? ""`,
      ),
      "",
    );
    assert.equal(disk("people/kela.md"), kela);
    await setField(".metadata-editor input[aria-label='Mood']", "stern");
    await setField(".metadata-editor input[aria-label='Rank']", "12.5");
    await click(".metadata-editor input[aria-label='Brave']");
    await setField(
      ".metadata-editor select[aria-label='Role']",
      "mage",
      "change",
    );
    await click(".metadata-editor [aria-label='Colours'] input[type=checkbox]");
    const expected = [
      "---",
      "# Who this is",
      "id: kela",
      "name: Kela # keeper of the gate",
      "type: character",
      "status: draft",
      "tags: []",
      "aliases: []",
      "mood: stern",
      "rank: 12.5",
      "brave: true",
      "role: mage",
      "colours:",
      "  - blue",
      "  - red",
      "---",
    ].join("\n");
    await waitFor(() => block(disk("people/kela.md")) === expected, {
      timeout: 10000,
    }).catch(() => {
      throw new Error(`front matter on disk:\n${disk("people/kela.md")}`);
    });
    assert.ok(disk("people/kela.md").endsWith("Kela keeps the ash gate.\n"));
    // Emptying the number removes the key.
    await setField(".metadata-editor input[aria-label='Rank']", "");
    await waitFor(() => !disk("people/kela.md").includes("rank:"), {
      timeout: 10000,
    });
  });

  it("adds a property to the schema and the note, then reorders it by dragging", async () => {
    await clickButton("Add property");
    await setField("[role=dialog][aria-label='Add property'] input", "Height");
    await setField(
      "[role=dialog][aria-label='Add property'] select[aria-label='Property type']",
      "number",
      "change",
    );
    await clickButton("Add property", "//*[@role='dialog']");
    await waitFor(
      () =>
        schema().customFields.definitions.some(
          (definition) => definition.id === "height",
        ),
      { timeout: 10000 },
    );
    assert.deepEqual(
      schema().customFields.definitions.find(
        (definition) => definition.id === "height",
      ),
      {
        id: "height",
        label: "Height",
        type: "number",
        required: false,
        appliesTo: ["character"],
      },
    );
    // An empty number is stored as a key without a value; the shared writer spells it as an explicit key.
    const heightLine = "(?:height: null|\\? height)";
    await waitFor(
      () => new RegExp(`\\n${heightLine}\\n`).test(disk("people/kela.md")),
      { timeout: 10000 },
    );
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector("[data-property-id='height']") !== null`,
        )) === true,
    );
    // Two steps, as a real drag: the page has taken the drag start before anything is dropped.
    await run(
      `window.__drag = new DataTransfer();
       document.querySelector("[data-property-id='height'] .property-drag-handle")
         .dispatchEvent(new DragEvent("dragstart", { bubbles: true, dataTransfer: window.__drag }));`,
    );
    await run(
      `const target = document.querySelector("[data-property-id='mood']");
       target.dispatchEvent(new DragEvent("dragover", { bubbles: true, cancelable: true, dataTransfer: window.__drag }));
       target.dispatchEvent(new DragEvent("drop", { bubbles: true, cancelable: true, dataTransfer: window.__drag }));`,
    );
    // The index keeps the universe's own properties as custom definitions; dropping orders them there.
    const order = () =>
      schema().customFields.definitions.map((definition) => definition.id);
    await waitFor(
      () =>
        order().indexOf("height") >= 0 &&
        order().indexOf("height") === order().indexOf("mood") - 1,
      { timeout: 10000 },
    );
  });

  it("creates a variant and deletes it again", async () => {
    await clickButton("Create variant");
    await setField("input[aria-label='New variant name']", "Young Kela");
    await clickButton("Create");
    await waitFor(
      () =>
        disk("people/kela.md").includes("young-kela:\n    label: Young Kela"),
      { timeout: 10000 },
    );
    assert.equal(
      await run(
        `return document.querySelector("select[aria-label='Variant']").value`,
      ),
      "young-kela",
    );
    await clickButton("Delete variant");
    await clickButton("Delete", "//*[@role='alertdialog']");
    await waitFor(() => !disk("people/kela.md").includes("young-kela"), {
      timeout: 10000,
    });
    assert.equal(
      await run(
        `return document.querySelector("select[aria-label='Variant']").value`,
      ),
      "base",
    );
    await settled("people/kela.md");
  });

  it("links an entity through the searchable picker, adding only that line to the front matter", async () => {
    const before = block(disk("people/kela.md"));
    await click(".metadata-editor button[aria-label='Home']");
    await waitFor(
      async () =>
        (await run(
          `return document.activeElement?.getAttribute("placeholder")`,
        )) === "Search location…",
    );
    await setField(".picker-popover-input", "harbr");
    await waitFor(
      async () =>
        (await run(
          `return [...document.querySelectorAll(".picker-popover [role=option]")].map((row) => row.textContent).join("|")`,
        )) === "Harborlocation",
    );
    await run(
      `document.querySelector(".picker-popover-input").dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }))`,
    );
    await waitFor(() => disk("people/kela.md").includes("\nhome: harbor\n"), {
      timeout: 10000,
    });
    const after = block(disk("people/kela.md"));
    assert.equal(after.replace("\nhome: harbor", ""), before);
    assert.ok(disk("people/kela.md").endsWith("Kela keeps the ash gate.\n"));
    assert.equal(
      await run(
        `return document.querySelector(".metadata-editor button[aria-label='Home']").textContent`,
      ),
      "Harbor",
    );
    await settled("people/kela.md");
  });

  it("moves a property into a group, migrating the note's value on disk", async () => {
    await click(".metadata-editor button[aria-label='Edit Mood']");
    await app.client.elementClick(
      await find(
        "xpath",
        "//*[@role='dialog'][@aria-label='Edit Mood']//button[starts-with(normalize-space(), 'Parent section')]",
      ),
    );
    await app.client.elementClick(
      await find(
        "xpath",
        "//*[@role='dialog'][@aria-label='Edit Mood']//label[normalize-space()='lore']/input",
      ),
    );
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector("[role=alertdialog]")?.textContent ?? ""`,
        )).includes("people/kela.md: mood → lore.mood"),
    ).catch(async () => {
      throw new Error(
        `no migration preview; page: ${(await run("return document.body.innerText")).slice(0, 3000)}`,
      );
    });
    await clickButton("Move property", "//*[@role='alertdialog']");
    // Staging writes both keys; the final write leaves only the nested one.
    await waitFor(
      () =>
        /\nlore:\n {2}mood: stern\n/.test(disk("people/kela.md")) &&
        !/\nmood:/.test(block(disk("people/kela.md"))),
      { timeout: 10000 },
    ).catch(async () => {
      throw new Error(
        `note on disk:\n${disk("people/kela.md")}\npage: ${(await run("return document.body.innerText")).slice(0, 1500)}`,
      );
    });
    assert.ok(disk("people/kela.md").endsWith("Kela keeps the ash gate.\n"));
    const lore = [
      ...schema().baseProperties.definitions,
      ...schema().customFields.definitions,
    ].find((definition) => definition.id === "lore");
    assert.deepEqual(
      lore.children.map((child) => child.id),
      ["era", "mood"],
    );
    // The toast follows the reload that gives the open note the migrated text; the inspector may then put
    // the keys in schema order, and nothing writes the old key back.
    await waitFor(
      async () =>
        (await run(
          `return [...document.querySelectorAll(".toast-message")].some((toast) => toast.textContent.includes("Property paths migrated."))`,
        )) === true,
      { timeout: 15000 },
    );
    await settled("people/kela.md");
    assert.ok(/\nlore:\n {2}mood: stern\n/.test(disk("people/kela.md")));
    assert.ok(!/\nmood:/.test(block(disk("people/kela.md"))));
  });

  it("skips and reports a normalisation whose note changed on disk after the scan", async () => {
    await click(".hm-universe");
    // The settings dialog loads on first use.
    await waitFor(async () => (await run(`return document.querySelector("[role='dialog'][aria-label='Settings']") !== null`)) === true);
    await clickButton("Tools");
    await clickButton("Scan properties");
    await waitFor(
      async () =>
        (await run(
          `return document.body.innerText.includes("places/harbor.md")`,
        )) === true,
    );
    const changed =
      "---\nname: Harbor\nid: harbor\ntype: location\nstatus: draft\ntags: []\naliases: []\n---\n\nDocks, rebuilt.\n";
    write(universe, "places/harbor.md", changed);
    const later = new Date(Date.now() + 5000);
    utimesSync(join(universe, "places/harbor.md"), later, later);
    await app.client.elementClick(
      await find(
        "xpath",
        "//*[@role='region'][@aria-label='Normalize properties']//button[normalize-space()='Apply all']",
      ),
    );
    await waitFor(
      async () =>
        (
          await run(
            `return document.querySelector(".hm-utility-errors")?.textContent ?? ""`,
          )
        ).includes("File changed since scan: places/harbor.md"),
      { timeout: 10000 },
    );
    assert.equal(disk("places/harbor.md"), changed);
    // Toasts show one at a time: the warning may wait behind an earlier one.
    await waitFor(
      async () =>
        (await run(
          `return [...document.querySelectorAll(".toast-warning")].some((toast) => toast.textContent.includes("during normalization."))`,
        )) === true,
      { timeout: 15000 },
    );
    assert.equal(
      await run(
        `return document.querySelector(".hm-utility-errors")?.textContent`,
      ),
      "File changed since scan: places/harbor.md",
    );
  });

  it("saves the edited universe profile to its file", async () => {
    await clickButton("Overview");
    await setField(".universe-profile-fields input", "Ashen Reach Revised");
    await setField(".locale-invented-language input", "Eldarin");
    await clickButton("Add invented language");
    await app.client.elementClick(
      await find("css selector", "button[title='Use castle icon']"),
    );
    await clickButton("Save customization");
    const profileFile = ".orvanel/universe.json";
    await waitFor(
      () => {
        try {
          return JSON.parse(disk(profileFile)).name === "Ashen Reach Revised";
        } catch {
          return false;
        }
      },
      { timeout: 10000 },
    );
    const profile = JSON.parse(disk(profileFile));
    assert.ok(disk(profileFile).endsWith("}\n"));
    assert.deepEqual(profile.icon, { type: "preset", value: "castle" });
    const { primaryLocale, locales, localeNames } = profile.localization;
    assert.equal(primaryLocale, locales[0]);
    assert.deepEqual(locales.slice(1), ["und-x-eldarin"]);
    assert.deepEqual(localeNames, { "und-x-eldarin": "Eldarin" });
  });
});
