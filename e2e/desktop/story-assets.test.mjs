// The story editor's Assets panel in the real window, on a temporary universe: the universe's own
// files listed as canon, and files imported through the host's file picker copied into the universe
// under free names and recorded in the story.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import {
  answerDialogs,
  makeHome,
  openStoryApplication,
  pageActions,
  startApp,
  waitFor,
} from "./session.mjs";

// A one-pixel PNG.
const png = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==",
  "base64",
);

describe("the story Assets panel in the desktop window", () => {
  let app, home, outside, universe;
  const { run } = pageActions(() => app);
  const inStory = (script) =>
    `const root = document.querySelector("section.suite-brindlewick.active .brindlewick-app"); ${script}`;
  const statusText = () =>
    run(
      inStory(`return root?.querySelector(".story-status")?.textContent ?? ""`),
    );
  const errorText = () =>
    run(
      inStory(`return root?.querySelector(".error-state")?.textContent ?? ""`),
    );
  const waitForStatus = (text) =>
    waitFor(async () => (await statusText()) === text).catch(async (error) => {
      throw new Error(
        `${error.message}; status "${await statusText()}", error "${await errorText()}"`,
      );
    });
  const clickButton = (text) =>
    run(
      inStory(`const button = [...document.querySelectorAll("[role=dialog] button"), ...root.querySelectorAll("button")]
         .find((b) => b.textContent.trim() === arguments[0] || b.getAttribute("aria-label") === arguments[0]);
       if (!button) throw new Error("no button " + arguments[0]);
       button.click();`),
      text,
    );
  // The Files tab's rows as "<name> <origin · kind>", in the panel's order.
  const assetRows = () =>
    run(
      inStory(`return [...root.querySelectorAll(".asset-row")].map((row) =>
         row.querySelector("strong")?.textContent + " " + row.querySelector("span")?.textContent)`),
    );
  const storyFile = () =>
    JSON.parse(
      readFileSync(
        join(universe, ".orvanel/.brindlewick/stories/harbor-reach/story.json"),
        "utf8",
      ),
    );

  before(async () => {
    outside = mkdtempSync(join(tmpdir(), "vorne-e2e-story-assets-"));
    universe = join(outside, "Harbor Reach");
    mkdirSync(join(universe, ".orvanel"), { recursive: true });
    mkdirSync(join(universe, "art"), { recursive: true });
    writeFileSync(
      join(universe, ".orvanel/universe.json"),
      '{"name": "Harbor Reach"}\n',
    );
    writeFileSync(
      join(universe, "Mara.md"),
      "---\nid: character:mara\ntype: character\nname: Mara\n---\n# Mara\n",
    );
    writeFileSync(join(universe, "art/harbor.png"), png);
    mkdirSync(join(outside, "picked"));
    writeFileSync(join(outside, "picked/Photo.PNG"), png);
    home = makeHome();
    app = await startApp({ home, extraEnv: answerDialogs(home) });
    await openStoryApplication(app, universe);
    await waitFor(
      async () =>
        (await run(inStory(`return !!root?.querySelector(".workspace")`))) ===
        true,
    );
    await clickButton("Open Stories");
    await clickButton("Create story");
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector("[role=dialog] input") !== null`,
        )) === true,
    );
    await run(
      `const input = document.querySelector("[role=dialog] input");
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, "Harbor Lights");
       input.dispatchEvent(new Event("input", { bubbles: true }));
       document.querySelector("[role=dialog] form").requestSubmit();`,
    );
    await waitForStatus("Created story Harbor Lights.");
    await clickButton("Open Assets");
    await run(
      inStory(
        `[...root.querySelectorAll("[role=tab]")].find((tab) => tab.textContent.trim() === "Files").click()`,
      ),
    );
  });
  after(async () => {
    await app?.stop();
    rmSync(outside, { recursive: true, force: true });
  });

  it("lists the universe's files as canon, read-only", async () => {
    await waitFor(async () => (await assetRows()).length > 0).catch(
      async (error) => {
        throw new Error(
          `${error.message}; rows ${JSON.stringify(await assetRows())}`,
        );
      },
    );
    assert.deepEqual(await assetRows(), [
      "Mara.md Canon · read-only · document",
      "harbor.png Canon · read-only · image",
    ]);
    // Its filters and rows fit the panel's width.
    assert.deepEqual(
      await run(
        inStory(`const scroll = root.querySelector("aside[aria-label=Assets] .panel-scroll");
         return [scroll.scrollWidth <= scroll.clientWidth, scroll.querySelector("[aria-label='Asset origin']").selectedOptions[0].textContent];`),
      ),
      [true, "Canon + UnCanon"],
    );
  });

  it("copies a picked image into the universe under a free name on each import, and records both", async () => {
    const picked = join(outside, "picked/Photo.PNG");
    const folder = join(universe, ".orvanel/assets/image");
    answerDialogs(home, { paths: [picked] });
    await clickButton("Import");
    await waitForStatus("Imported 1 UnCanon asset.");
    answerDialogs(home, { paths: [picked] });
    await clickButton("Import");
    // The status is the same sentence: the second copy on disk says the second import ended.
    await waitFor(() => existsSync(join(folder, "Photo-1.PNG")));
    await waitFor(async () => (await assetRows()).length === 4);
    for (const name of ["Photo.PNG", "Photo-1.PNG"])
      assert.deepEqual(readFileSync(join(folder, name)), png, name);
    assert.equal(existsSync(join(folder, "Photo-2.PNG")), false);
    await app.screenshot("story-assets-files");
    assert.deepEqual((await assetRows()).slice(2), [
      "Photo.PNG UnCanon · image",
      "Photo-1.PNG UnCanon · image",
    ]);
    // The story on disk holds the canon list and both imports, each with an id of its own.
    await waitFor(
      async () => (await run(inStory(`return root.dataset.dirty`))) === "false",
    );
    const assets = storyFile().assets;
    assert.deepEqual(
      assets.map((asset) => [asset.path, asset.origin, asset.extension]),
      [
        ["Mara.md", "canon", "md"],
        ["art/harbor.png", "canon", "png"],
        [".orvanel/assets/image/Photo.PNG", "uncanon", "png"],
        [".orvanel/assets/image/Photo-1.PNG", "uncanon", "png"],
      ],
    );
    const [first, second] = assets.slice(2);
    assert.match(first.id, /^asset:[0-9a-f-]{36}$/);
    assert.notEqual(first.id, second.id);
    assert.ok(!Number.isNaN(Date.parse(first.importedAt)));
  });
});
