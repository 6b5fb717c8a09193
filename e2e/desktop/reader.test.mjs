// The reader in the real window on a small universe: its table of contents, an entry with its
// backlinks, the atlas pin, the relations graph, a correction proposal written beside the note and
// a note added on disk that appears after "Reload universe".
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { crc32, deflateSync } from "node:zlib";
import { chooseFolder, makeHome, startApp, waitFor } from "./session.mjs";

// A plain 200 x 120 PNG, so the atlas has a real image to scale.
function png(width, height) {
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.concat([Buffer.from([0]), Buffer.alloc(width * 3, 0x5a)]);
  const pixels = Buffer.concat(Array.from({ length: height }, () => row));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(pixels)),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

const note = (front, body) => `---\n${front}\n---\n${body}\n`;
const kela = note(
  "id: kela\ntype: character\nname: Kela Thorn\nstatus: canon\ntags: [pilot, exile]",
  "Kela sails out of [[Harbor of Vey]].\n\nSee [the lost chapter](/lost/).",
);
const harbor = note(
  "id: harbor-vey\ntype: place\nname: Harbor of Vey\nstatus: canon\nmap: World\nmapX: 40\nmapY: 60",
  "A grey harbour on the [[World]].",
);

describe("the reader in the desktop window", () => {
  let app, universe;
  const run = (script, ...args) => app.client.executeScript(script, args);
  const texts = (selector) =>
    run(
      `return [...document.querySelectorAll(arguments[0])].map((element) => element.textContent.trim())`,
      selector,
    );
  const click = (selector, text) =>
    run(
      `const match = [...document.querySelectorAll(arguments[0])].find((element) => element.textContent.trim() === arguments[1]);
       if (!match) return false;
       match.click();
       return true;`,
      selector,
      text,
    );
  const heading = () =>
    run(
      `return document.querySelector(".reader-main h1")?.textContent ?? null`,
    );

  before(async () => {
    const home = makeHome();
    universe = join(home, "Universes", "Ashen Reach");
    for (const folder of ["Characters", "Places", "Maps", ".orvanel"])
      mkdirSync(join(universe, folder), { recursive: true });
    writeFileSync(
      join(universe, ".orvanel/universe.json"),
      '{\n  "name": "Ashen Reach",\n  "id": "ashen"\n}\n',
    );
    writeFileSync(join(universe, "Characters/Kela Thorn.md"), kela);
    writeFileSync(join(universe, "Places/Harbor of Vey.md"), harbor);
    writeFileSync(
      join(universe, "Maps/World.md"),
      note(
        "id: world\ntype: map\nname: World\nstatus: canon",
        "![World](world.png)",
      ),
    );
    writeFileSync(join(universe, "Maps/world.png"), png(200, 120));
    writeFileSync(
      join(universe, "Secret.md"),
      note(
        "id: secret\ntype: character\nname: Hidden Heir\nstatus: draft",
        "Not yet.",
      ),
    );
    app = await startApp({ home });
    await chooseFolder(app, universe);
    // The suite opens the reader on the universe shared by an earlier session.
    await run(
      `localStorage.setItem("orvanel-vorne-suite.sharedUniversePath", arguments[0]);
       localStorage.setItem("orvanel-vorne-suite.introSeen", "true");
       localStorage.setItem("orvanel-vorne-suite.activeApp", "tessarium");
       setTimeout(() => location.assign("/tessarium"), 0);`,
      universe,
    );
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".tessarium-app .toc") !== null && !document.querySelector(".suite-intro")`,
        )) === true,
      {
        timeout: 30000,
      },
    );
  });
  after(async () => {
    await app?.stop();
  });

  it("lists the published entities by type and shows an entry with its backlinks", async () => {
    assert.deepEqual(await texts(".toc h2"), [
      "character",
      "map",
      "place",
      "Maps",
    ]);
    assert.deepEqual(await texts(".toc li button"), [
      "Kela Thorn",
      "World",
      "Harbor of Vey",
      "Atlas",
    ]);
    assert.equal(
      (await texts(".reader-universe-text strong"))[0],
      "Ashen Reach",
    );
    await app.screenshot("reader-home-light");

    assert.equal(await click(".toc li button", "Harbor of Vey"), true);
    await waitFor(async () => (await heading()) === "Harbor of Vey");
    assert.deepEqual(await texts(".related section:first-child li button"), [
      "Kela Thorn",
    ]);
    // A wikilink in the body leads to the linked entry.
    assert.equal(await click(".entry-body a", "World"), true);
    await waitFor(async () => (await heading()) === "World");
    assert.equal(await click(".toc li button", "Kela Thorn"), true);
    await waitFor(async () => (await heading()) === "Kela Thorn");
    assert.equal(
      await run(`return document.querySelector(".tags").textContent`),
      "pilot · exile",
    );
    await app.screenshot("reader-entry-light");
  });

  it("draws an entry and the home in a dark theme", async () => {
    const theme = () => run(`return document.documentElement.dataset.theme`);
    const before = await theme();
    await run(
      `document.querySelector('.reader-top-right button[title="Toggle theme"]').click()`,
    );
    await waitFor(async () => (await theme()) !== before);
    await app.screenshot(
      `reader-entry-${(await theme()).endsWith("dark") ? "dark" : "light"}`,
    );
    assert.equal(await click(".reader-nav button", "Universe"), true);
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".cover h1")?.textContent`,
        )) === "Ashen Reach",
    );
    await app.screenshot(
      `reader-home-${(await theme()).endsWith("dark") ? "dark" : "light"}`,
    );
    await run(
      `document.querySelector('.reader-top-right button[title="Toggle theme"]').click()`,
    );
    await waitFor(async () => (await theme()) === before);
  });

  it("pins an entry on the atlas map at its position", async () => {
    assert.equal(await click(".toc li button", "Atlas"), true);
    await waitFor(
      async () =>
        (await run(
          `const image = document.querySelector(".map-frame img"); return !!image && image.complete && image.naturalWidth === 200`,
        )) === true,
    );
    const placed = await run(`
      const image = document.querySelector(".map-frame img").getBoundingClientRect();
      const pin = document.querySelector(".map-pin").getBoundingClientRect();
      return { x: (pin.left + pin.width / 2 - image.left) / image.width, y: (pin.top + pin.height / 2 - image.top) / image.height,
               label: document.querySelector(".map-pin").getAttribute("title"), footer: document.querySelector(".maps-footer span").textContent };`);
    assert.equal(placed.label, "Harbor of Vey");
    assert.equal(placed.footer, "1 pinned entries");
    assert.ok(
      Math.abs(placed.x - 0.4) < 0.02 && Math.abs(placed.y - 0.6) < 0.02,
      JSON.stringify(placed),
    );
    await app.screenshot("reader-atlas");
    const theme = () => run(`return document.documentElement.dataset.theme`);
    const before = await theme();
    await run(
      `document.querySelector('.reader-top-right button[title="Toggle theme"]').click()`,
    );
    await waitFor(async () => (await theme()) !== before);
    await app.screenshot(
      `reader-atlas-${(await theme()).endsWith("dark") ? "dark" : "light"}`,
    );
    await run(
      `document.querySelector('.reader-top-right button[title="Toggle theme"]').click()`,
    );
    await waitFor(async () => (await theme()) === before);
  });

  it("draws the relations graph and opens a node's entry on a click", async () => {
    assert.equal(await click(".reader-nav button", "Graphs"), true);
    await waitFor(
      async () =>
        (await run(
          `const canvas = document.querySelector('canvas[aria-label="Relationship graph"]'); return !!canvas && canvas.width > 100`,
        )) === true,
    );
    // Sweep the canvas until the pointer rests on a node, then press and release there.
    const opened = await run(`
      const canvas = document.querySelector('canvas[aria-label="Relationship graph"]');
      const box = canvas.getBoundingClientRect();
      const fire = (type, x, y) => canvas.dispatchEvent(new PointerEvent(type, { clientX: x, clientY: y, pointerId: 1, bubbles: true }));
      for (let dy = -150; dy <= 150; dy += 4) {
        for (let dx = -200; dx <= 200; dx += 4) {
          const x = box.left + box.width / 2 + dx, y = box.top + box.height / 2 + dy;
          fire("pointermove", x, y);
          if (canvas.style.cursor === "pointer") {
            fire("pointerdown", x, y);
            fire("pointerup", x, y);
            return true;
          }
        }
      }
      return false;`);
    assert.equal(opened, true);
    await waitFor(async () =>
      ["Kela Thorn", "World", "Harbor of Vey"].includes(await heading()),
    );
  });

  it("writes a correction proposal beside the note without changing the note", async () => {
    assert.equal(await click(".toc li button", "Kela Thorn"), true);
    await waitFor(async () => (await heading()) === "Kela Thorn");
    assert.equal(
      await click(".suggest-correction-button", "Suggest correction"),
      true,
    );
    const draft = kela.replace("sails out of", "sailed from");
    await run(
      `const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value").set;
       for (const [selector, value] of [[".correction-draft", arguments[0]], [".correction-reason", "  Past tense, as in the logbook.  "]]) {
         const area = document.querySelector(selector);
         setValue.call(area, value);
         area.dispatchEvent(new Event("input", { bubbles: true }));
       }`,
      draft,
    );
    await waitFor(
      async () =>
        (await texts(".correction-side strong"))[0] === "2 changed lines",
    );
    assert.equal(
      await click(".dialog-footer button", "Send to Halvenmoor review"),
      true,
    );
    await waitFor(
      async () =>
        (await texts(".correction-success h3"))[0] ===
        "Correction ready for review",
    );

    const changes = readdirSync(join(universe, ".orvanel/changes"));
    assert.equal(changes.length, 1);
    const match =
      /^kela-tessarium-(\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d-\d{3}Z)\.json$/.exec(
        changes[0],
      );
    assert.ok(match, changes[0]);
    const written = readFileSync(
      join(universe, ".orvanel/changes", changes[0]),
      "utf8",
    );
    const iso = match[1].replace(
      /^(\d{4}-\d\d-\d\dT\d\d)-(\d\d)-(\d\d)-(\d{3}Z)$/,
      "$1:$2:$3.$4",
    );
    const expected = {
      specVersion: "0.1",
      id: `change:kela:tessarium-${match[1]}`,
      kind: "canon-change-set",
      sourceApp: "tessarium",
      target: { entityId: "kela", path: "Characters/Kela Thorn.md" },
      base: {
        content: kela,
        modifiedMs: JSON.parse(written).base.modifiedMs,
        contentHash: `sha256:${createHash("sha256").update(kela, "utf8").digest("hex")}`,
        capturedAt: iso,
      },
      proposed: {
        content: draft,
        diff: "-Kela sails out of [[Harbor of Vey]].\n+Kela sailed from [[Harbor of Vey]].",
      },
      status: "proposed",
      revision: 1,
      createdAt: iso,
      updatedAt: iso,
      note: "Past tense, as in the logbook.",
    };
    assert.equal(written, `${JSON.stringify(expected, null, 2)}\n`);
    assert.ok(expected.base.modifiedMs > 0);
    assert.equal(
      readFileSync(join(universe, "Characters/Kela Thorn.md"), "utf8"),
      kela,
    );
    assert.equal(await click(".correction-success button", "Done"), true);
  });

  it("shows a note added on disk after Reload universe", async () => {
    writeFileSync(
      join(universe, "Places/Ember Gate.md"),
      note(
        "id: ember-gate\ntype: place\nname: Ember Gate\nstatus: canon",
        "Where the road ends.",
      ),
    );
    assert.equal(await click(".toc li button", "Kela Thorn"), true);
    await waitFor(async () => (await heading()) === "Kela Thorn");
    assert.equal(await click(".entry-body a", "the lost chapter"), true);
    await waitFor(async () => (await heading()) === "Not found");
    assert.equal((await texts(".toc li button")).includes("Ember Gate"), false);
    assert.equal(await click(".not-found button", "Reload universe"), true);
    await waitFor(async () =>
      (await texts(".toc li button")).includes("Ember Gate"),
    );
    assert.deepEqual(await texts(".toc li button"), [
      "Kela Thorn",
      "World",
      "Ember Gate",
      "Harbor of Vey",
      "Atlas",
    ]);
  });
});
