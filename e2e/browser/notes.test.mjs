// The notes workspace in a plain browser on a folder given through the File System Access picker
// (the browser's private file system stands in for the user's choice): a panel dragged onto an
// edge of the documents splits them, and the layout is kept in local storage.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import {
  answerPickerWithFolder,
  openBrowser,
  screenshot,
  servePage,
} from "./page.mjs";

// The picker answers with a folder holding two notes.
const folder = {
  name: "Ashen",
  files: { "Ashen.md": "# Ashen\n", "people/kela.md": "# Kela\n" },
};

async function closeFirstSetup(page) {
  const settings = page.getByRole("dialog", { name: "Settings" });
  await settings.waitFor();
  await settings.getByRole("button", { name: "Close settings" }).click();
}

const storedLayout = (page) =>
  page.evaluate(
    () =>
      JSON.parse(localStorage.getItem("halvenmoor.settings.v4") ?? "{}")
        .sessions?.["browser:Ashen"]?.layout ?? null,
  );

describe("notes workspace in a plain browser", () => {
  let server, browser;
  before(async () => {
    server = await servePage();
    browser = await openBrowser();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  // A fresh page on the notes application whose suite points at a desktop-only universe.
  async function openNotesPage() {
    const page = await browser.newPage({
      viewport: { width: 1440, height: 920 },
    });
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.addInitScript(answerPickerWithFolder, folder);
    await page.goto(`${server.url}/halvenmoor`);
    await page.evaluate(() => {
      localStorage.setItem("orvanel-vorne-suite.introSeen", "true");
      localStorage.setItem(
        "orvanel-vorne-suite.sharedUniversePath",
        "/home/ada/Aldemar",
      );
    });
    await page.reload();
    return { page, errors };
  }

  it("splits the documents when a panel is dropped on their left edge, and keeps the layout", async () => {
    // A universe shared by the desktop application cannot be read here: the notes home answers.
    const { page, errors } = await openNotesPage();
    await page
      .getByText(
        "A shared desktop universe cannot be opened from the web runtime.",
      )
      .waitFor();
    await page.waitForFunction(() => !document.querySelector(".suite-intro"));

    await page.getByRole("button", { name: "Open Universe" }).click();
    // A folder without properties or metadata opens its settings once; the look is kept in the folder.
    await closeFirstSetup(page);
    await page.waitForFunction(async () => {
      const root = await navigator.storage.getDirectory();
      try {
        const folder = await (
          await (
            await root.getDirectoryHandle("Ashen")
          ).getDirectoryHandle(".orvanel")
        ).getDirectoryHandle(".halvenmoor");
        const file = await (
          await folder.getFileHandle("settings.json")
        ).getFile();
        return JSON.parse(await file.text()).version === 1;
      } catch {
        return false;
      }
    });
    await page
      .locator('.hm-explorer-tree [data-explorer-path="people"]')
      .click();
    await page
      .locator('.hm-explorer-tree [data-explorer-path="people/kela.md"]')
      .click();
    await page.locator(".hm-document-text:not([data-hidden] *)").waitFor();

    const inspector = page.locator('[data-dock-tab-id="panel:inspector"]');
    const documents = await page
      .locator('[data-dock-group-id="dock-documents"]')
      .boundingBox();
    const from = await inspector.boundingBox();
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    const target = {
      x: documents.x + documents.width * 0.1,
      y: documents.y + documents.height / 2,
    };
    await page.mouse.move(target.x - 40, target.y, { steps: 5 });
    await page.mouse.move(target.x, target.y, { steps: 5 });
    assert.equal(
      await page.locator(".dock-drop-zone.chosen").textContent(),
      "Split left",
    );
    await screenshot(page, "notes-dock-drag-light");
    await page.mouse.up();

    await page.waitForFunction(() =>
      document.querySelector(
        '[data-dock-group-id="dock-documents-panel-inspector-group"]',
      ),
    );
    // The session is stored a moment after the drop: wait for the stored layout to hold the split.
    await page.waitForFunction(
      () =>
        JSON.parse(localStorage.getItem("halvenmoor.settings.v4") ?? "{}")
          .sessions?.["browser:Ashen"]?.layout?.root?.second?.id ===
        "dock-documents-panel-inspector-split",
    );
    const layout = await storedLayout(page);
    const split = layout.root.second;
    assert.equal(split.id, "dock-documents-panel-inspector-split");
    assert.deepEqual(
      [
        split.direction,
        split.ratio,
        split.first.id,
        split.first.tabs.map((tab) => tab.id),
        split.second.id,
      ],
      [
        "horizontal",
        0.5,
        "dock-documents-panel-inspector-group",
        ["panel:inspector"],
        "dock-documents",
      ],
    );
    await screenshot(page, "notes-dock-split-light");
    await page.getByRole("button", { name: "Toggle theme" }).click();
    await page.waitForFunction(() =>
      document.documentElement.dataset.theme?.endsWith("-dark"),
    );
    await screenshot(page, "notes-dock-split-dark");

    // The folder is asked for again after a reload; the universe's layout comes back with it.
    await page.reload();
    await page.getByRole("button", { name: "Open Universe" }).click();
    await page
      .locator('[data-dock-group-id="dock-documents-panel-inspector-group"]')
      .waitFor();
    assert.equal(
      await page
        .locator(".hm-document-text:not([data-hidden] *)")
        .getAttribute("data-document-path"),
      "people/kela.md",
    );
    assert.deepEqual(errors, []);
    await page.close();
  });

  it("types into a note in processed mode: bold once, a list continued, Ctrl+S saving into the folder", async () => {
    const { page, errors } = await openNotesPage();
    await page.waitForFunction(() => !document.querySelector(".suite-intro"));
    await page.getByRole("button", { name: "Open Universe" }).click();
    // The folder has no properties yet: its settings open once in each run.
    await closeFirstSetup(page);
    // The explorer lists notes inside their folders: open the folder first.
    await page
      .locator('.hm-explorer-tree [data-explorer-path="people"]')
      .click();
    await page
      .locator('.hm-explorer-tree [data-explorer-path="people/kela.md"]')
      .click();
    const content = page.locator(
      '.hm-document-text[data-document-path="people/kela.md"] .cm-content',
    );
    // A click on the text (the document header above it is a field of its own).
    await content.locator(".cm-line").last().click();
    await page.keyboard.press("Control+End");
    await page.keyboard.type("A ");
    await page.keyboard.press("Control+b");
    await page.keyboard.type("bold");
    await page.keyboard.press("End");
    await page.keyboard.press("Enter");
    await page.keyboard.type("- one");
    await page.keyboard.press("Enter");
    await page.keyboard.type("two");
    assert.equal(await page.locator(".cm-md-bold").textContent(), "bold");
    await screenshot(page, "notes-editor-processed-chromium");
    await page.keyboard.press("Control+s");
    await page.getByText("Saved.").waitFor();
    const saved = await page.evaluate(async () => {
      const root = await navigator.storage.getDirectory();
      const universe = await root.getDirectoryHandle("Ashen");
      const people = await universe.getDirectoryHandle("people");
      return (await (await people.getFileHandle("kela.md")).getFile()).text();
    });
    assert.equal(saved, "# Kela\nA **bold**\n- one\n- two");
    assert.deepEqual(errors, []);
    await page.close();
  });
});
