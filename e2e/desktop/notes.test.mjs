// The notes workspace in the real window on a temporary universe: open, edit and save through the
// menu, a save refused after a change on disk, closing dirty tabs one question at a time, change
// sets applied and in conflict, Quit asking before it loses text, and the session after a restart.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import {
  mkdirSync,
  readFileSync,
  statSync,
  utimesSync,
  writeFileSync,
} from "node:fs";
import { dirname, join } from "node:path";
import {
  makeHome,
  openNote,
  pressKeys,
  reloadWithSharedUniverse,
  startApp,
  waitFor,
  waitForStoredOnDisk,
  waitForNotesReady,
  ELEMENT,
} from "./session.mjs";

const REFUSED = "File changed externally. Reload before saving.";

function write(root, relativePath, text) {
  mkdirSync(dirname(join(root, relativePath)), { recursive: true });
  writeFileSync(join(root, relativePath), text);
}

const mtimeMs = (path) =>
  Number(statSync(path, { bigint: true }).mtimeNs / 1000000n);

function changeSet(id, target, base, proposed) {
  return `${JSON.stringify(
    {
      specVersion: "0.1",
      id,
      kind: "canon-change-set",
      sourceApp: "brindlewick",
      target: { entityId: id, path: target },
      base: { ...base, capturedAt: "2026-01-01T00:00:00Z" },
      proposed: { content: proposed },
      status: "proposed",
      revision: 1,
      updatedAt: `2026-01-0${id === "tower" ? 2 : 1}T00:00:00Z`,
    },
    null,
    2,
  )}\n`;
}

describe("notes workspace in the desktop window", () => {
  const home = makeHome();
  const universe = join(home, "worlds", "Ashen Reach");
  let app;

  const run = (script, ...args) => app.client.executeScript(script, args);
  const find = async (using, value) => {
    const found = await app.client.findElement(using, value);
    if (!found?.[ELEMENT])
      throw new Error(
        `no element ${value}: ${JSON.stringify(found).slice(0, 300)}; page: ${(await run("return document.body.innerText")).slice(0, 600)}`,
      );
    return found[ELEMENT];
  };
  const click = async (css) =>
    app.client.elementClick(await find("css selector", css));
  const clickButton = async (text) =>
    app.client.elementClick(
      await find("xpath", `//button[normalize-space()='${text}']`),
    );
  const menu = async (id) =>
    assert.deepEqual(await app.invoke("automation:menu-activate", { id }), {
      ok: true,
      value: true,
    });
  const disk = (path) => readFileSync(join(universe, path), "utf8");
  const tabIds = () =>
    run(
      `return [...document.querySelectorAll("[data-dock-tab-id^='document:']")].map((tab) => tab.dataset.dockTabId)`,
    );
  const dirtyTabs = () =>
    run(
      `return [...document.querySelectorAll(".dock-tab.document")].filter((tab) => tab.querySelector(".dock-tab-dirty")).map((tab) => tab.dataset.dockTabId)`,
    );
  const dialogText = () =>
    run(
      `return document.querySelector(".hm-unsaved-dialog")?.textContent ?? null`,
    );
  const toastShown = (kind, text) =>
    run(
      `return [...document.querySelectorAll(".toast-" + arguments[0])].some((toast) => toast.textContent.includes(arguments[1]))`,
      kind,
      text,
    );

  const openViewPopover = async () =>
    app.client.elementClick(
      await find("xpath", "//button[starts-with(normalize-space(), 'View')]"),
    );

  // A modifier in a key sequence stays down until it is sent again.
  const CTRL_END = "\uE009\uE010\uE009";
  const editorContent = () =>
    find("css selector", ".hm-document-text:not([data-hidden] *) .cm-content");

  // Keys reach the editor once it holds the focus; a click on its text gives it the focus as a
  // user would (the document header above the text is a field of its own).
  async function focusEditor() {
    const lines = await app.client.findElements(
      "css selector",
      ".hm-document-text:not([data-hidden] *) .cm-content .cm-line",
    );
    await app.client.elementClick(lines[lines.length - 1][ELEMENT]);
    await waitFor(() =>
      run(
        `return document.activeElement?.classList.contains("cm-content") === true`,
      ),
    );
  }

  async function typeInto(path, text) {
    await openNote(app, path);
    await focusEditor();
    await app.client.elementSendKeys(await editorContent(), CTRL_END + text);
    await waitFor(async () => (await dirtyTabs()).includes(`document:${path}`));
  }


  async function waitReady() {
    await waitForNotesReady(app);
  }

  before(async () => {
    write(universe, "Ashen Reach.md", "# Ashen Reach\n");
    write(
      universe,
      "people/kela.md",
      "---\nid: kela\nname: Kela\n---\n\nKela keeps the ash gate.\n",
    );
    write(universe, "places/harbor.md", "# Harbor\n");
    write(universe, "places/gate.md", "# Gate\n");
    write(universe, "journal.md", "# Journal\n");
    write(universe, "places/tower.md", "# Tower\n");
    write(
      universe,
      ".orvanel/changes/tower.json",
      changeSet(
        "tower",
        "places/tower.md",
        {
          content: "# Tower\n",
          modifiedMs: mtimeMs(join(universe, "places/tower.md")),
        },
        "# Tower\n\nThe bell fell in the war.\n",
      ),
    );
    write(
      universe,
      ".orvanel/changes/kela.json",
      changeSet(
        "kela",
        "people/kela.md",
        { content: "an older text\n" },
        "# Kela\n",
      ),
    );
    app = await startApp({ home });
    await reloadWithSharedUniverse(app, universe);
    await waitReady();
  });
  after(async () => {
    await app?.stop();
  });

  it("saves an edit through the menu and refuses a save after the note changed on disk", async () => {
    await typeInto("people/kela.md", " It burns.");
    assert.equal(
      await run(`return document.querySelector(".hm-save-chip")?.textContent`),
      "Unsaved",
    );
    await app.screenshot("notes-dirty-tab");

    await menu("hm:file:save");
    await waitFor(async () => (await dirtyTabs()).length === 0);
    assert.equal(
      disk("people/kela.md"),
      "---\nid: kela\nname: Kela\n---\n\nKela keeps the ash gate.\n It burns.",
    );

    // Another program writes the note; a later save from the open tab must not overwrite it.
    const path = join(universe, "people/kela.md");
    const later = new Date(
      (Math.floor(statSync(path).mtimeMs / 1000) + 5) * 1000,
    );
    writeFileSync(path, "Edited elsewhere.\n");
    utimesSync(path, later, later);
    await app.client.elementSendKeys(
      await editorContent(),
      CTRL_END + " Again.",
    );
    await menu("hm:file:save");
    await waitFor(() => toastShown("error", REFUSED));
    assert.equal(disk("people/kela.md"), "Edited elsewhere.\n");
    assert.deepEqual(await dirtyTabs(), ["document:people/kela.md"]);
  });

  it("writes Markdown in processed mode: bold once, a list continued, a table from the slash menu with a pipe escaped, one save", async () => {
    const ENTER = "\uE007";
    const keys = (text) =>
      editorContent().then((content) =>
        app.client.elementSendKeys(content, text),
      );
    const editorText = () =>
      run(
        `return document.querySelector(".hm-document-text:not([data-hidden] *) .cm-content").innerText`,
      );
    const saves = () =>
      run(`return performance.getEntriesByName("hm:save:start").length`);

    await openNote(app, "journal.md");
    assert.equal(
      await run(
        `return document.querySelector(".hm-mode-main")?.getAttribute("aria-pressed")`,
      ),
      "true",
    );
    await focusEditor();
    // Ctrl+B reaches both the editor's keymap and the window's shortcut handler.
    await keys(
      `${CTRL_END}The \uE009b\uE009ash\uE010 gate.${ENTER}- one${ENTER}two${ENTER}${ENTER}See [[`,
    );
    // "[[" opens the note picker; its search box takes the query and Enter writes the link.
    await app.client.elementSendKeys(
      await find(
        "css selector",
        'input[aria-label="Search notes for wikilink"]',
      ),
      `kel${ENTER}`,
    );
    await waitFor(() =>
      run(
        `return document.querySelector(".hm-document-text:not([data-hidden] *) .cm-wikilink")?.textContent === "Kela"`,
      ),
    );
    // The caret waits after the closed link: the next keys start a new paragraph.
    await keys(`${ENTER}${ENTER}/tab`);
    // The slash menu offers the table; Enter writes it, and the table is drawn as a widget.
    await waitFor(() =>
      run(
        `return document.querySelector('.hm-slash-menu [data-slash-item="table"]') !== null`,
      ),
    );
    await keys(ENTER);
    await waitFor(() =>
      run(
        `return document.querySelector('.cm-table-widget [aria-label="Table cell row 2, column 1"]') !== null`,
      ),
    );
    const cell = await find(
      "css selector",
      '.cm-table-widget [aria-label="Table cell row 2, column 1"]',
    );
    await app.client.elementClick(cell);
    // The click puts the caret into the cell it hit.
    await waitFor(() =>
      run(
        `return document.activeElement?.getAttribute("aria-label") === "Table cell row 2, column 1" && document.activeElement.contains(getSelection().focusNode)`,
      ),
    );
    // Ctrl+A selects the cell's text; Tab commits the cell ("|" escaped so the row keeps its
    // columns) and moves to the next one. (Clearing the field would leave it, and leaving commits.)
    await app.client.elementSendKeys(cell, "\uE009a\uE009x|y\uE004");
    await waitFor(() =>
      run(
        `return document.activeElement?.getAttribute("aria-label") === "Table cell row 2, column 2"`,
      ),
    );
    await waitFor(async () =>
      (await dirtyTabs()).includes("document:journal.md"),
    );
    // Processed mode shows no markup: the bold word and the list marker are drawn, not typed.
    const shown = await editorText();
    assert.match(shown, /The ash gate\./);
    assert.doesNotMatch(shown, /\*\*/);
    assert.equal(
      await run(
        `return document.querySelector(".hm-document-text:not([data-hidden] *) .cm-md-bold")?.textContent`,
      ),
      "ash",
    );
    await app.screenshot("notes-editor-processed");

    const before = await saves();
    // A real key press: the page, the window's shortcut handler and the menu accelerator all see it.
    await pressKeys("ctrl+s");
    await waitFor(
      async () => !(await dirtyTabs()).includes("document:journal.md"),
    );
    assert.equal(
      disk("journal.md"),
      "# Journal\nThe **ash** gate.\n- one\n- two\n\nSee [[Kela|Kela]]\n\n\n\n| Column 1 | Column 2 | Column 3 |\n| :---: | :---: | :---: |\n| x\\|y | Value | Value |\n| Value | Value | Value |\n\n",
    );
    // A bridge round trip later no second save has started.
    assert.equal((await app.invoke("plugin:app|name")).ok, true);
    assert.equal(await saves(), before + 1);
    // Ctrl+click on the wikilink opens the note it names.
    await run(`
      const link = document.querySelector(".hm-document-text:not([data-hidden] *) .cm-wikilink");
      const box = link.getBoundingClientRect();
      link.dispatchEvent(new MouseEvent("mousedown", {
        bubbles: true, cancelable: true, ctrlKey: true, button: 0,
        clientX: box.left + box.width / 2, clientY: box.top + box.height / 2,
      }));`);
    await waitFor(() =>
      run(
        `return document.querySelector('[data-dock-tab-id="document:people/kela.md"] [role=tab]')?.getAttribute("aria-selected") === "true"`,
      ),
    );
    // The later tests count the open tabs without this one.
    await click(`[data-dock-tab-id="document:journal.md"] .dock-tab-close`);
    await waitFor(
      async () => !(await tabIds()).includes("document:journal.md"),
    );
  });

  it("applies a change set whose note is unchanged and marks one whose note changed as conflicted", async () => {
    await openViewPopover();
    await clickButton("Review changes");
    await waitFor(() =>
      run(`return document.querySelector(".hm-canon-dialog") !== null`),
    );
    // Newest first: the tower proposal is selected; its diff is computed from base to proposal.
    assert.match(
      await run(`return document.querySelector(".hm-canon-diff").textContent`),
      /\+The bell fell in the war\./,
    );
    await clickButton("Apply after check");
    await clickButton("Confirm");
    await waitFor(() => toastShown("success", "Applied Canon change set."));
    assert.equal(
      disk("places/tower.md"),
      "# Tower\n\nThe bell fell in the war.\n",
    );
    assert.equal(
      JSON.parse(disk(".orvanel/changes/tower.json")).status,
      "applied",
    );

    await click(".hm-canon-list li:nth-child(2) button");
    await waitFor(() =>
      run(`return document.querySelector(".hm-canon-conflict") !== null`),
    );
    await app.screenshot("notes-change-set-conflict");
    await clickButton("Apply after check");
    await clickButton("Confirm");
    await waitFor(() =>
      toastShown(
        "warning",
        "The Canon source changed or is missing; the proposal is now conflicted.",
      ),
    );
    assert.equal(
      JSON.parse(disk(".orvanel/changes/kela.json")).status,
      "conflicted",
    );
    assert.equal(disk("people/kela.md"), "Edited elsewhere.\n");
    await clickButton("Close");
  });

  it("closes all tabs asking for each dirty one: Save writes it, Discard leaves the disk alone", async () => {
    // The refused tab from the first test goes without its edits.
    await click(`[data-dock-tab-id="document:people/kela.md"] .dock-tab-close`);
    await waitFor(async () =>
      (await dialogText())?.includes(
        "kela has unsaved changes. What would you like to do?",
      ),
    );
    await clickButton("Discard");
    await waitFor(
      async () => !(await tabIds()).includes("document:people/kela.md"),
    );

    await openNote(app, "places/tower.md");
    await typeInto("places/harbor.md", "Ships.");
    await typeInto("places/gate.md", "Ash.");
    await run(
      `document.querySelector('[data-dock-tab-id="document:places/harbor.md"]').dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, clientX: 300, clientY: 120 }))`,
    );
    await app.client.elementClick(
      await find(
        "xpath",
        "//*[@role='menuitem'][normalize-space()='Close all tabs']",
      ),
    );
    await waitFor(async () =>
      (await dialogText())?.includes("harbor has unsaved changes."),
    );
    await app.screenshot("notes-unsaved-dialog");
    // The document pane has a Save button of its own: the dialog's is meant.
    await app.client.elementClick(
      await find(
        "xpath",
        "//*[contains(@class, 'hm-unsaved-dialog')]//button[normalize-space()='Save']",
      ),
    );
    await waitFor(async () =>
      (await dialogText())?.includes("gate has unsaved changes."),
    );
    await clickButton("Discard");
    await waitFor(async () => (await dialogText()) === null);

    assert.equal(disk("places/harbor.md"), "# Harbor\nShips.");
    assert.equal(disk("places/gate.md"), "# Gate\n");
    // The clean tab of the set stays open.
    assert.deepEqual(await tabIds(), ["document:places/tower.md"]);
  });

  it("asks before Quit loses unsaved text, and Cancel keeps the window and the text", async () => {
    await typeInto("places/harbor.md", "Gulls.");
    await pressKeys("ctrl+q");
    await waitFor(async () =>
      (await dialogText())?.includes("harbor has unsaved changes."),
    );
    await clickButton("Cancel");
    await waitFor(async () => (await dialogText()) === null);
    // A bridge round trip after the answer: the host has handled it and the window is still here.
    assert.equal((await app.invoke("plugin:app|name")).ok, true);
    assert.deepEqual(await dirtyTabs(), ["document:places/harbor.md"]);
    assert.match(
      await run(
        `return document.querySelector(".hm-document-text:not([data-hidden] *) .cm-content").textContent`,
      ),
      /Gulls\./,
    );
  });

  it("restores the tabs, the active tab and the layout after a restart", async () => {
    await openNote(app, "places/tower.md");
    await openViewPopover();
    await run(
      `[...document.querySelectorAll(".hm-view-popover label")].find((label) => label.textContent.includes("Inspector")).querySelector("input").click()`,
    );
    await waitFor(() =>
      run(
        `return document.querySelector('[data-dock-tab-id="panel:inspector"]') === null`,
      ),
    );
    const before = await tabIds();
    await app.screenshot("notes-before-restart");
    await waitForStoredOnDisk(app);
    await app.stop({ keepHome: true });

    app = await startApp({ home });
    await waitReady();
    assert.deepEqual(await tabIds(), before);
    // The active tab's text is read from disk after the tabs are back: wait for it to be shown.
    await waitFor(() =>
      run(
        `return document.querySelector(".hm-document-text:not([data-hidden] *)")?.dataset.documentPath === "places/tower.md"`,
      ),
    );
    assert.equal(
      await run(
        `return document.querySelector('[data-dock-tab-id="panel:inspector"]')`,
      ),
      null,
    );
    // Unsaved text is not kept across a restart: the tab shows the disk.
    assert.deepEqual(await dirtyTabs(), []);
    await app.screenshot("notes-after-restart");
  });
});
