// The note editor in the smallest window with both side columns open: the text keeps a readable
// column, and the outline folds into the margin instead of lying over the text until pointed at.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import {
  answerDialogs,
  makeHome,
  openNote,
  openUniverseFromHome,
  startApp,
  waitFor,
  waitForExplorer,
} from "./session.mjs";

function write(root, relativePath, text) {
  mkdirSync(dirname(join(root, relativePath)), { recursive: true });
  writeFileSync(join(root, relativePath), text);
}

describe("the note editor at 1100x720", () => {
  const home = makeHome();
  const universe = join(home, "worlds", "Ashen Reach");
  let app;
  const run = (script, ...args) => app.client.executeScript(script, args);

  before(async () => {
    write(universe, ".orvanel/universe.json", '{ "name": "Ashen Reach" }\n');
    const sections = ["Harbour", "Piers", "Ships", "Tides"].map(
      (title) =>
        `## ${title}\n\n${"Grey water under a low sky. ".repeat(12)}\n`,
    );
    write(
      universe,
      "harbor.md",
      `---\nid: harbor\ntype: place\nname: Harbor\n---\n\n# Harbor\n\n${sections.join("\n")}`,
    );
    app = await startApp({
      home,
      extraEnv: answerDialogs(home, { path: universe }),
    });
    await openUniverseFromHome(app);
    await waitForExplorer(app);
    const id = execFileSync(
      "xdotool",
      ["search", "--sync", "--onlyvisible", "--name", "^Orvanel Vorne$"],
      { encoding: "utf8" },
    )
      .trim()
      .split("\n")
      .pop();
    execFileSync("xdotool", ["windowsize", id, "1100", "720"]);
    await waitFor(
      async () =>
        (await run(
          "return window.innerWidth === 1100 && window.innerHeight <= 720",
        )) === true,
    );
  });
  after(async () => {
    await app?.stop();
  });

  it("keeps a text column wider than the outline's share and the outline clear of the text", async () => {
    await openNote(app, "harbor.md");
    await waitFor(
      async () =>
        (await run(
          "return document.querySelectorAll('.outline-guide-quill .outline-item').length",
        )) >= 5,
    );
    const layout = await run(
      `const text = document.querySelector(".editor-surface .cm-line").getBoundingClientRect();
       const content = document.querySelector(".editor-surface .cm-content");
       const style = getComputedStyle(content);
       const inner = content.getBoundingClientRect();
       const outline = document.querySelector(".outline-guide-quill").getBoundingClientRect();
       return { left: inner.left + parseFloat(style.paddingLeft), right: inner.right - parseFloat(style.paddingRight), lineWidth: text.width, outlineLeft: outline.left, outlineRight: outline.right };`,
    );
    await app.screenshot("notes-narrow-editor-1100");
    assert.ok(
      layout.right - layout.left >= 360,
      `text column: ${JSON.stringify(layout)}`,
    );
    assert.ok(
      layout.outlineLeft >= layout.right || layout.outlineRight <= layout.left,
      `outline over the text: ${JSON.stringify(layout)}`,
    );
  });
});
