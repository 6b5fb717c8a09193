// The explorer in the real window on a temporary universe: a note and a folder created from the
// context menu, a folder renamed with its folder note, a move undone and redone from the keyboard,
// a note moved to the freedesktop Trash of the session's own data folder, a new template.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import {
  makeHome,
  reloadWithSharedUniverse,
  startApp,
  waitFor,
  waitForExplorer,
  ELEMENT,
  pressKeys,
} from "./session.mjs";


function write(root, relativePath, text) {
  mkdirSync(dirname(join(root, relativePath)), { recursive: true });
  writeFileSync(join(root, relativePath), text);
}

describe("explorer in the desktop window", () => {
  const home = makeHome();
  const universe = join(home, "worlds", "Ashen Reach");
  let app;

  const run = (script, ...args) => app.client.executeScript(script, args);
  const find = async (using, value) => {
    const found = await app.client.findElement(using, value);
    if (!found?.[ELEMENT])
      throw new Error(
        `no element ${value}; page: ${(await run("return document.body.innerText")).slice(0, 600)}`,
      );
    return found[ELEMENT];
  };
  const onDisk = (path) => existsSync(join(universe, path));
  const disk = (path) => readFileSync(join(universe, path), "utf8");
  const row = (path) => `.hm-explorer-tree [data-explorer-path="${path}"]`;
  const toastShown = (kind, text) =>
    run(
      `return [...document.querySelectorAll(".toast-" + arguments[0])].some((toast) => toast.textContent.includes(arguments[1]))`,
      kind,
      text,
    );

  // The context menu of a row, or of the tree's empty area without a path.
  async function chooseFromMenu(path, label) {
    await run(
      `const target = arguments[0] ? document.querySelector(arguments[0]) : document.querySelector(".hm-explorer-tree");
       const box = target.getBoundingClientRect();
       target.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: box.left + 20, clientY: box.bottom - 4 }));`,
      path === null ? null : row(path),
    );
    await app.client.elementClick(
      await find(
        "xpath",
        `//button[@role='menuitem' and normalize-space()='${label}']`,
      ),
    );
  }

  async function answerPrompt(text) {
    const input = await find("css selector", ".vorne-input-dialog input");
    await app.client.elementClear(input);
    await app.client.elementSendKeys(input, text);
    await app.client.elementClick(
      await find("css selector", ".vorne-input-dialog button[type='submit']"),
    );
  }

  before(async () => {
    // A universe as the application makes it: its files may be saved by absolute path once opened.
    mkdirSync(join(universe, ".orvanel"), { recursive: true });
    write(universe, ".orvanel/universe.json", '{ "name": "Ashen Reach" }\n');
    write(universe, "Ashen Reach.md", "# Ashen Reach\n");
    write(universe, "places/harbor.md", "# Harbor\n");
    write(
      universe,
      "tide.md",
      "---\nid: tide # keeps its comment\nname: tide\n---\n\n# tide\n\nSee [[harbor]].\n",
    );
    write(
      universe,
      "places.md",
      "---\nid: places\ntype: folder-description\nname: places\nfolder: places\n---\n\n# places\n\nWhere things are.\n",
    );
    app = await startApp({ home });
    await reloadWithSharedUniverse(app, universe);
    await waitForExplorer(app);
  });
  after(async () => {
    await app?.stop();
  });

  it("creates a note and a folder from the context menu", async () => {
    await chooseFromMenu(null, "New blank page");
    await answerPrompt("Gate");
    await waitFor(() => toastShown("success", "Created blank page: Gate.md"));
    assert.match(disk("Gate.md"), /^---\n[\s\S]*\nname: Gate\n[\s\S]*---\n$/);

    await chooseFromMenu(null, "New folder");
    await answerPrompt("Vaults");
    await waitFor(() => toastShown("success", "Created folder: Vaults"));
    assert.ok(onDisk("Vaults"));
    await find("css selector", row("Vaults"));
  });

  it("creates a template from the templates dock", async () => {
    await app.client.elementClick(
      await find("css selector", "button[title='New template']"),
    );
    await answerPrompt("Faction");
    await waitFor(() => toastShown("success", "Created template: faction."));
    assert.equal(
      disk(".orvanel/templates/faction.md"),
      "---\nid: {{id}}\ntype: faction\nname: {{name}}\nstatus: {{status}}\ntags: []\naliases: []\n---\n\n# {{name}}\n",
    );
  });

  it("renames a folder together with its folder note, then a note inside it", async () => {
    await chooseFromMenu("places", "Rename");
    await answerPrompt("lands");
    await waitFor(() => toastShown("success", "Renamed places."));
    assert.equal(onDisk("places"), false);
    assert.equal(onDisk("places.md"), false);
    assert.equal(disk("lands/harbor.md"), "# Harbor\n");
    assert.equal(
      disk("lands.md"),
      "---\nid: places\ntype: folder-description\nname: lands\nfolder: lands\n---\n\n# lands\n\nWhere things are.\n",
    );
    await find("css selector", row("lands"));

    await app.client.elementClick(await find("css selector", row("lands")));
    await chooseFromMenu("lands/harbor.md", "Rename");
    await answerPrompt("Port");
    await waitFor(() => toastShown("success", "Renamed harbor to Port."));
    assert.equal(disk("lands/Port.md"), "# Harbor\n");
    assert.equal(onDisk("lands/harbor.md"), false);

    await pressKeys("ctrl+z");
    await waitFor(() => toastShown("success", "Undid rename."));
    assert.equal(disk("lands/harbor.md"), "# Harbor\n");
    assert.equal(onDisk("lands/Port.md"), false);
  });

  it("renames a note by its plan: its name and first heading follow, a taken name is refused", async () => {
    await chooseFromMenu("tide.md", "Rename");
    await answerPrompt("Tides");
    await waitFor(() => toastShown("success", "Renamed tide to Tides."));
    assert.equal(onDisk("tide.md"), false);
    assert.equal(
      disk("Tides.md"),
      "---\nid: tide # keeps its comment\nname: Tides\n---\n\n# Tides\n\nSee [[harbor]].\n",
    );
    await find("css selector", row("Tides.md"));

    await chooseFromMenu("Tides.md", "Rename");
    await answerPrompt("Gate");
    await waitFor(() =>
      run(
        `return document.querySelector(".hm-error-banner")?.textContent ?? ""`,
      ).then((text) => text.includes("A note already exists at Gate.md.")),
    );
    assert.ok(onDisk("Tides.md") && onDisk("Gate.md"));
  });

  it("moves a note, undoes and redoes the move from the keyboard", async () => {
    await chooseFromMenu("Gate.md", "Move to folder");
    await answerPrompt("Vaults");
    await waitFor(() => toastShown("success", "Moved Gate.md."));
    assert.ok(onDisk("Vaults/Gate.md"));
    assert.equal(onDisk("Gate.md"), false);

    await pressKeys("ctrl+z");
    await waitFor(() => toastShown("success", "Undid move."));
    assert.ok(onDisk("Gate.md"));
    assert.equal(onDisk("Vaults/Gate.md"), false);

    await pressKeys("ctrl+shift+z");
    await waitFor(() => toastShown("success", "Redid move."));
    assert.ok(onDisk("Vaults/Gate.md"));
    assert.equal(onDisk("Gate.md"), false);
  });

  it("moves a note to the Trash of the session's data folder, and refuses a folder that is not empty", async () => {
    await chooseFromMenu("Vaults", "Delete empty folder");
    await waitFor(() =>
      toastShown(
        "warning",
        "Cannot delete Vaults: it contains 1 item(s). Move or delete its contents first.",
      ),
    );
    assert.ok(onDisk("Vaults/Gate.md"));

    if (
      (await run(
        `return document.querySelector(arguments[0])?.getAttribute("aria-expanded")`,
        row("Vaults"),
      )) !== "true"
    )
      await app.client.elementClick(await find("css selector", row("Vaults")));
    await chooseFromMenu("Vaults/Gate.md", "Move to Trash");
    await app.client.elementClick(
      await find("css selector", ".vorne-button.destructive"),
    );
    await waitFor(() => toastShown("success", "File moved to trash."));
    assert.equal(onDisk("Vaults/Gate.md"), false);
    const trash = join(home, ".local/share/Trash");
    assert.match(
      readFileSync(join(trash, "files/Gate.md"), "utf8"),
      /\nname: Gate\n/,
    );
    assert.ok(existsSync(join(trash, "info/Gate.md.trashinfo")));
  });
});
