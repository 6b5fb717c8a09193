// The explorer's file operations on a folder opened through the File System Access picker (the
// browser's private file system stands in for the user's choice): rename with the note's text
// following, move, duplicate and delete, each checked in the folder itself.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { answerPickerWithFolder, servedPageAndBrowser } from "./page.mjs";

const folder = {
  name: "Brine",
  files: {
    "Brine.md": "# Brine\n",
    "people/kela.md": "---\nid: kela\nname: kela\n---\n\n# kela\n\nA pilot.\n",
    "places/port.md": "# Port\n",
    // A universe already set up, so the first-setup settings do not open over the explorer.
    ".orvanel/universe.json": '{ "name": "Brine" }\n',
  },
};

// Every file of the folder with its text, the universe's own data folder left out.
const folderFiles = (page) =>
  page.evaluate(async () => {
    const files = {};
    const walk = async (folder, prefix) => {
      for await (const [name, entry] of folder.entries()) {
        if (entry.kind === "directory") {
          if (prefix === "" && name === ".orvanel") continue;
          await walk(entry, `${prefix}${name}/`);
        }
        else files[`${prefix}${name}`] = await (await entry.getFile()).text();
      }
    };
    await walk(
      await (
        await navigator.storage.getDirectory()
      ).getDirectoryHandle("Brine"),
      "",
    );
    return files;
  });

describe("explorer in a browser-opened folder", () => {
  const session = servedPageAndBrowser();

  it("renames, moves, duplicates and deletes through the folder handle", async () => {
    const { server, browser } = session;
    const page = await browser.newPage({
      viewport: { width: 1440, height: 920 },
    });
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.addInitScript(answerPickerWithFolder, folder);
    await page.goto(`${server.url}/halvenmoor`);
    // The suite points at a desktop universe, which a browser cannot read: the notes home answers.
    await page.evaluate(() => {
      localStorage.setItem("orvanel-vorne-suite.introSeen", "true");
      localStorage.setItem(
        "orvanel-vorne-suite.sharedUniversePath",
        "/home/ada/Aldemar",
      );
    });
    await page.reload();
    await page.waitForFunction(() => !document.querySelector(".suite-intro"));
    await page.getByRole("button", { name: "Open Universe" }).click();

    const row = (path) =>
      page.locator(`.hm-explorer-tree [data-explorer-path="${path}"]`);
    const choose = async (path, label) => {
      await row(path).click({ button: "right" });
      await page.getByRole("menuitem", { name: label, exact: true }).click();
    };
    const answer = async (text) => {
      await page.locator(".vorne-input-dialog input").fill(text);
      await page.locator(".vorne-input-dialog button[type='submit']").click();
    };

    await row("people").click();
    await choose("people/kela.md", "Rename");
    await answer("Kela Vey");
    await page.getByText("Renamed kela to Kela Vey.").waitFor();
    let files = await folderFiles(page);
    assert.equal(files["people/kela.md"], undefined);
    assert.equal(
      files["people/Kela Vey.md"],
      "---\nid: kela\nname: Kela Vey\n---\n\n# Kela Vey\n\nA pilot.\n",
    );

    await choose("people/Kela Vey.md", "Move to folder");
    await answer("places");
    await page.getByText("Moved Kela Vey.md.").waitFor();
    await row("places").click();
    await choose("places/port.md", "Duplicate");
    await page.getByText("Duplicated item.").waitFor();
    files = await folderFiles(page);
    assert.deepEqual(Object.keys(files).sort(), [
      "Brine.md",
      "places/Kela Vey.md",
      "places/port copy 1.md",
      "places/port.md",
    ]);
    assert.equal(files["places/port copy 1.md"], "# Port\n");

    // No Trash here: the entry is deleted from the folder, after saying so.
    await choose("places/port copy 1.md", "Delete");
    await page
      .getByText("Delete port copy 1.md from this browser-opened universe?")
      .waitFor();
    await page.locator(".vorne-button.destructive").click();
    await page.getByText("File deleted.").waitFor();
    files = await folderFiles(page);
    assert.equal(files["places/port copy 1.md"], undefined);

    await choose("people", "Rename");
    await answer("folk");
    await page.getByText("Renamed people.").waitFor();
    await row("folk").waitFor();
    assert.equal(
      await page.evaluate(async () => {
        const universe = await (
          await navigator.storage.getDirectory()
        ).getDirectoryHandle("Brine");
        return (await universe.getDirectoryHandle("folk")).kind;
      }),
      "directory",
    );
    assert.deepEqual(errors, []);
    await page.close();
  });
});
