// A note renamed from the explorer after its properties were set in the inspector, in the real window:
// the rename keeps what the inspector wrote, and the renamed tab has nothing unsaved.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import {
  makeHome,
  openNote,
  pageActions,
  reloadWithSharedUniverse,
  startApp,
  waitFor,
  waitForNotesReady,
  ELEMENT,
} from "./session.mjs";

function write(root, relativePath, text) {
  mkdirSync(dirname(join(root, relativePath)), { recursive: true });
  writeFileSync(join(root, relativePath), text);
}

describe("renaming a note after inspector edits, in the desktop window", () => {
  const home = makeHome();
  const universe = join(home, "worlds", "Ashen Reach");
  let app;
  const { run, click } = pageActions(() => app);
  const disk = (path) => readFileSync(join(universe, path), "utf8");
  const saveChip = () =>
    run(`return document.querySelector(".hm-save-chip")?.textContent ?? ""`);
  // React reads a controlled field's value from its native setter and the event that follows.
  const choose = (label, value) =>
    run(
      `const field = document.querySelector(".metadata-editor select[aria-label='" + arguments[0] + "']");
       Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(field, arguments[1]);
       field.dispatchEvent(new Event("change", { bubbles: true }));`,
      label,
      value,
    );

  before(async () => {
    mkdirSync(join(universe, ".orvanel"), { recursive: true });
    write(universe, ".orvanel/universe.json", '{ "name": "Ashen Reach" }\n');
    write(
      universe,
      ".orvanel/properties.json",
      readFileSync(
        join(import.meta.dirname, "fixtures/inspector-properties.json"),
        "utf8",
      ),
    );
    write(universe, "Ashen Reach.md", "# Ashen Reach\n");
    write(
      universe,
      "people/kela.md",
      "---\nid: kela\nname: kela\ntype: character\nstatus: draft\ntags: []\naliases: []\n---\n\n# kela\n\nKeeps the gate.\n",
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

  it("keeps the type and status the inspector saved, and leaves the tab saved", async () => {
    await choose("Type", "location");
    await choose("Status", "review");
    await waitFor(
      () =>
        /\ntype: location\n/.test(disk("people/kela.md")) &&
        /\nstatus: review\n/.test(disk("people/kela.md")),
    );
    await waitFor(async () => (await saveChip()) !== "Unsaved");

    await run(
      `const row = document.querySelector('.hm-explorer-tree [data-explorer-path="people/kela.md"]');
       const box = row.getBoundingClientRect();
       row.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: box.left + 20, clientY: box.bottom - 4 }));`,
    );
    const rename = await app.client.findElement(
      "xpath",
      "//button[@role='menuitem' and normalize-space()='Rename']",
    );
    await app.client.elementClick(rename[ELEMENT]);
    const input = await app.client.findElement(
      "css selector",
      ".vorne-input-dialog input",
    );
    await app.client.elementClear(input[ELEMENT]);
    await app.client.elementSendKeys(input[ELEMENT], "Warden");
    await click(".vorne-input-dialog button[type='submit']");
    await waitFor(() =>
      run(
        `return [...document.querySelectorAll(".toast-success")].some((toast) => toast.textContent.includes("Renamed kela to Warden."))`,
      ),
    );

    assert.equal(existsSync(join(universe, "people/kela.md")), false);
    const renamed = disk("people/Warden.md");
    assert.match(renamed, /\nname: Warden\n/);
    assert.match(renamed, /\ntype: location\n/);
    assert.match(renamed, /\nstatus: review\n/);
    assert.match(renamed, /\n# Warden\n\nKeeps the gate\.\n$/);
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".hm-document-text:not([data-hidden] *)")?.dataset.documentPath`,
        )) === "people/Warden.md",
    );
    assert.notEqual(await saveChip(), "Unsaved");
  });
});
