// The story root's flows in the real window, on a temporary universe: the name prompt, a local entity
// created from the Assets panel, a runtime export written where the save dialog's preset answer points and
// read back, a Twine story imported from a file as a new sequence, and a canon note's working copy edited
// and applied to the note.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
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
import {
  answerDialogs,
  makeHome,
  pageActions,
  startApp,
  waitFor,
  openStoryApplication,
} from "./session.mjs";

const TWINE = `<!DOCTYPE html><html><body>
<tw-storydata name="Harbor Tale" startnode="1" creator="Twine" creator-version="2.6.2" ifid="3E1B6C0A-5D2F-4E61-9B0C-2F6B7A1D9E44" format="SugarCube" format-version="2.36.1" options="" hidden>
<tw-passagedata pid="1" name="Dock" tags="" position="100,100" size="100,100">Mara waits. [[Tower]]</tw-passagedata>
<tw-passagedata pid="2" name="Tower" tags="" position="300,100" size="100,100">The lamp is lit.</tw-passagedata>
</tw-storydata></body></html>`;

describe("the story root's flows in the desktop window", () => {
  let app, home, outside, universe;
  const { run } = pageActions(() => app);
  const storyFile = () =>
    JSON.parse(
      readFileSync(
        join(universe, ".orvanel/.brindlewick/stories/harbor-reach/story.json"),
        "utf8",
      ),
    );
  const statusText = () =>
    run(
      `return document.querySelector("section.active .story-status")?.textContent ?? ""`,
    );
  const errorText = () =>
    run(
      `return document.querySelector("section.active .error-state")?.textContent ?? ""`,
    );
  const waitForStatus = (text) =>
    waitFor(async () => (await statusText()) === text).catch(async (error) => {
      throw new Error(
        `${error.message}; status "${await statusText()}", error "${await errorText()}"`,
      );
    });
  const clickButton = (text) =>
    run(
      `const button = [...document.querySelectorAll("[role=alertdialog] button, [role=dialog] button, section.active button")].find((b) => b.textContent.trim() === arguments[0] || b.getAttribute("aria-label") === arguments[0] || b.querySelector("strong")?.textContent === arguments[0]);
       if (!button) throw new Error("no button " + arguments[0]);
       button.click();`,
      text,
    );
  const setInput = (selector, value) =>
    run(
      `const input = document.querySelector(arguments[0]);
       const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
       set.call(input, arguments[1]);
       input.dispatchEvent(new Event("input", { bubbles: true }));`,
      selector,
      value,
    );
  const waitForSelector = (selector) =>
    waitFor(
      async () =>
        (await run(
          `return document.querySelector(arguments[0]) !== null`,
          selector,
        )) === true,
    );

  before(async () => {
    outside = mkdtempSync(join(tmpdir(), "vorne-e2e-story-flows-"));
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
    home = makeHome();
    app = await startApp({ home, extraEnv: answerDialogs(home) });
    await openStoryApplication(app, universe);
    await waitForSelector(
      "section.suite-brindlewick.active .brindlewick-app .workspace",
    );
  });
  after(async () => {
    await app?.stop();
    rmSync(outside, { recursive: true, force: true });
  });

  it("asks for a story's name in a modal with its Create button, and creates it", async () => {
    await clickButton("Open Stories");
    await clickButton("Create story");
    await waitForSelector("[role=dialog] input");
    assert.equal(
      await run(`return document.querySelector("[role=dialog] input").value`),
      "Branching Story",
    );
    assert.ok(
      await run(
        `return [...document.querySelectorAll("[role=dialog] button")].some((b) => b.textContent.trim() === "Create")`,
      ),
    );
    await app.screenshot("story-prompt-modal");
    await setInput("[role=dialog] input", "Harbor Tale");
    await run(`document.querySelector("[role=dialog] form")?.requestSubmit()`);
    await waitForStatus("Created story Harbor Tale.");
  });

  it("creates a local entity from the Assets panel and saves it with the story", async () => {
    await clickButton("Open Assets");
    await waitForSelector(
      "section.active button[aria-label='New local entity']",
    );
    await clickButton("New local entity");
    await waitForSelector("form[aria-label='Create new entity'] input");
    await setInput(
      "form[aria-label='Create new entity'] input",
      "Tavern of the Gull",
    );
    await run(
      `document.querySelector("form[aria-label='Create new entity']").requestSubmit()`,
    );
    await waitForStatus("Created local Explorer entity saved.");
    const entity = storyFile().localExplorerEntities?.find(
      (item) => item.name === "Tavern of the Gull",
    );
    assert.ok(entity, "the entity reached the story file");
    assert.match(entity.id, /:tavern-of-the-gull$/);
    assert.equal(entity.status, "draft");
  });

  it("writes a runtime export where the save dialog answers and reads it back", async () => {
    const target = join(outside, "exports", "harbor-runtime.json");
    mkdirSync(join(outside, "exports"));
    answerDialogs(home, { path: target });
    await clickButton("Open Export & Import");
    await waitForSelector("section.active .export-panel-list button");
    await clickButton("Runtime Package");
    await waitForStatus("Exported harbor-runtime.json.");
    const runtime = JSON.parse(readFileSync(target, "utf8"));
    assert.ok(Array.isArray(runtime.nodes));
  });

  it("imports a Twine file as a new sequence with its entry event selected", async () => {
    const storyDir = join(
      universe,
      ".orvanel/.brindlewick/stories/harbor-reach",
    );
    const sequenceFolders = () =>
      existsSync(join(storyDir, "sequences"))
        ? readdirSync(join(storyDir, "sequences"))
        : [];
    const storyText = () =>
      readdirSync(storyDir, { recursive: true })
        .filter((name) => name.endsWith(".json"))
        .map((name) => readFileSync(join(storyDir, name), "utf8"))
        .join("\n");
    const before = sequenceFolders().length;
    await run(
      `const input = document.querySelector("section.active .file-button input[type=file]");
       const transfer = new DataTransfer();
       transfer.items.add(new File([arguments[0]], "harbor-tale.html", { type: "text/html" }));
       input.files = transfer.files;
       input.dispatchEvent(new Event("change", { bubbles: true }));`,
      TWINE,
    );
    await waitForSelector("section.active .format-status.success");
    await clickButton("Import as new sequence");
    await waitForSelector("[role=alertdialog]");
    assert.match(
      await run(
        `return document.querySelector("[role=alertdialog]").textContent`,
      ),
      /Import harbor-tale\.html as a new sequence\?/,
    );
    await run(
      `document.querySelector("[role=alertdialog] button.primary").click()`,
    );
    await waitForStatus("Imported Twine story harbor-tale.html saved.");
    assert.equal(sequenceFolders().length, before + 1);
    assert.ok(storyText().includes("The lamp is lit."));
  });

  // A sequence is there now (the Twine import made one), so the inspector beside the canvas is shown.
  it("applies an edited working copy of a canon note to the note and records the change set", async () => {
    const note = join(universe, "Mara.md");
    await clickButton("Expand all entities");
    await waitForSelector("section.active .asset-entity-main[title='Mara']");
    // Holding a row opens the entity's inspector.
    await run(
      `document.querySelector("section.active .asset-entity-main[title='Mara']").dispatchEvent(new PointerEvent("pointerdown", { bubbles: true }));`,
    );
    await waitFor(
      async () =>
        (await run(
          `return [...document.querySelectorAll("section.active button")].some((b) => b.textContent.trim() === "Create working copy")`,
        )) === true,
      { timeout: 15000 },
    ).catch(async (error) => {
      await app.screenshot("zz-debug-working-copy");
      throw error;
    });
    await run(
      `document.querySelector("section.active .asset-entity-main[title='Mara']").dispatchEvent(new PointerEvent("pointerup", { bubbles: true }));`,
    );
    await clickButton("Create working copy");
    await waitForStatus("Created a manual snapshot for Mara.");
    await clickButton("Modified");
    await waitForSelector(
      "section.active textarea[aria-label='Working copy text']",
    );
    const draft =
      "---\nid: character:mara\ntype: character\nname: Mara\n---\n# Mara\n\nKeeper of the harbor light.\n";
    await run(
      `const area = document.querySelector("section.active textarea[aria-label='Working copy text']");
       Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value").set.call(area, arguments[0]);
       area.dispatchEvent(new Event("input", { bubbles: true }));`,
      draft,
    );
    await clickButton("Save copy");
    await waitForStatus("Saved working copy.");
    await clickButton("Apply to Halvenmoor");
    await waitForSelector("[role=alertdialog]");
    assert.match(
      await run(
        `return document.querySelector("[role=alertdialog]").textContent`,
      ),
      /Apply this working copy to .*Mara\.md\? A conflict check will run first\./,
    );
    await run(
      `document.querySelector("[role=alertdialog] button.primary").click()`,
    );
    await waitForStatus("Applied working copy and recorded the change set.");
    assert.equal(readFileSync(note, "utf8"), draft);
    const changes = join(universe, ".orvanel/changes");
    const sets = readdirSync(changes)
      .filter((name) => name.endsWith(".json"))
      .map((name) => JSON.parse(readFileSync(join(changes, name), "utf8")));
    assert.ok(
      sets.some((set) => set.status === "applied"),
      JSON.stringify(sets),
    );
  });
});
