// The notes storage's browser back end in real chromium, over the origin-private file system's directory handle.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { bundleForPage, openBrowser, serveBlankPage } from "./page.mjs";

describe("notes storage in a browser folder", () => {
  let server, browser, page;
  before(async () => {
    const script = await bundleForPage("e2e/browser/notesStorage.entry.ts", "notesStorage");
    server = await serveBlankPage("notes storage");
    browser = await openBrowser();
    page = await browser.newPage();
    await page.goto(server.url);
    await page.addScriptTag({ content: script });
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  it("creates, reads, renames, moves, writes and deletes notes and round-trips an image", async () => {
    const outcome = await page.evaluate(async () => {
      const storage = window.notesStorage;
      const opfs = await navigator.storage.getDirectory();
      for await (const [name] of opfs.entries()) await opfs.removeEntry(name, { recursive: true });
      const root = await opfs.getDirectoryHandle("World", { create: true });
      const steps = {};
      await storage.writeBrowserFile(root, "Characters/Ada.md", "---\nid: ada\ntype: character\nname: Ada\n---\n[[Bo]]\n");
      await storage.writeBrowserFile(root, "Bo.md", "---\nid: bo\ntype: character\nname: Bo\n---\n");
      await storage.writeBrowserFile(root, ".orvanel/universe.json", '{"name": "World"}');
      // The path rule refuses a hidden name outside the data folder; the scan still reads such a file.
      await storage.writeBrowserFile(root, ".draft.md", "x").catch((error) => (steps.hiddenFile = error.message));
      const draft = await (await root.getFileHandle(".draft.md", { create: true })).createWritable();
      await draft.write("hidden file at the top");
      await draft.close();
      await storage.createBrowserFolder(root, ".git/hooks").catch((error) => (steps.gitFolder = error.message));
      const png = new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10, 0, 255, 1, 2]);
      await storage.writeBrowserBinaryFile(root, ".orvanel/assets/image/map.png", png);
      steps.first = await storage.scanBrowserUniverse(root);
      steps.renamed = await storage.renameBrowserPath(root, "Characters", "People", "folder");
      steps.moved = await storage.moveBrowserPath(root, "Bo.md", "People", "file");
      await storage.copyBrowserPath(root, "People/Bo.md", "People/Ada.md", "file").catch((error) => (steps.copyTaken = error.message));
      await storage.copyBrowserPath(root, "People", "People/Inner", "folder").catch((error) => (steps.copyInto = error.message));
      const time = await storage.writeBrowserFile(root, "People/Ada.md", "---\nid: ada\ntype: character\nname: Ada L\n---\n");
      steps.timeIsNumber = typeof time === "number" && time > 0;
      await storage.deleteBrowserEntry(root, "People/Bo.md", false);
      steps.second = await storage.scanBrowserUniverse(root);
      const image = await (await storage.getBrowserFileHandle(root, ".orvanel/assets/image/map.png", false)).getFile();
      steps.imageBytes = [...new Uint8Array(await image.arrayBuffer())];
      steps.pngBytes = [...png];
      storage.resetImageCache(root);
      const url = await storage.getImageUrl({ rootPath: "browser:World", files: [] }, ".orvanel/assets/image/map.png");
      steps.imageUrlScheme = url.slice(0, 5);
      steps.urlBytes = [...new Uint8Array(await (await fetch(url)).arrayBuffer())];
      storage.resetImageCache(undefined);
      steps.afterReset = await storage.getImageUrl({ rootPath: "browser:World", files: [] }, ".orvanel/assets/image/map.png");
      return steps;
    });
    assert.equal(outcome.hiddenFile, "Browser vault paths can only use hidden segments inside .orvanel.");
    assert.equal(outcome.gitFolder, "Browser vault paths can only use hidden segments inside .orvanel.");
    assert.deepEqual(
      outcome.first.files.map((file) => [file.relativePath, file.binary]),
      [
        [".draft.md", false],
        [".orvanel/assets/image/map.png", true],
        [".orvanel/universe.json", false],
        ["Bo.md", false],
        ["Characters/Ada.md", false],
      ],
    );
    assert.equal(outcome.first.rootPath, "browser:World");
    assert.equal(outcome.renamed, "People");
    assert.equal(outcome.moved, "People/Bo.md");
    assert.equal(outcome.copyTaken, "Target path already exists: People/Ada.md");
    assert.equal(outcome.copyInto, "Cannot copy a folder into itself.");
    assert.equal(outcome.timeIsNumber, true);
    const second = Object.fromEntries(outcome.second.files.map((file) => [file.relativePath, file.content]));
    assert.deepEqual(Object.keys(second), [".draft.md", ".orvanel/assets/image/map.png", ".orvanel/universe.json", "People/Ada.md"]);
    assert.match(second["People/Ada.md"], /name: Ada L/);
    assert.deepEqual(outcome.second.directories, [".orvanel", ".orvanel/assets", ".orvanel/assets/image", "People"]);
    assert.deepEqual(outcome.imageBytes, outcome.pngBytes);
    assert.equal(outcome.imageUrlScheme, "blob:");
    assert.deepEqual(outcome.urlBytes, outcome.pngBytes);
    assert.equal(outcome.afterReset, undefined);
  });
});
