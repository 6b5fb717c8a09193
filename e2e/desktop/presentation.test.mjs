// The presentation header of a note in the real window on a temporary universe: a character with a portrait
// and a cover (in its type's roles) shows them above its text with its name, the variant chosen in the
// inspector changes the name and the portrait, and the editor's own title header stays off; a note without
// images keeps the editor's header. Drawn in a light and a dark theme.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { deflateSync } from "node:zlib";
import { makeHome, openNote, reloadWithSharedUniverse, startApp, waitFor, waitForNotesReady, ELEMENT, pageActions, toggleNotesTheme } from "./session.mjs";

const schemaFile = ".orvanel/properties.json";

function write(root, relativePath, content) {
  mkdirSync(dirname(join(root, relativePath)), { recursive: true });
  writeFileSync(join(root, relativePath), content);
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
const crc32 = (bytes) => {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
};
const chunk = (type, data) => {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
};
// A PNG in two colours (top and bottom halves), so that each image is told apart on screen and on disk.
function png(width, height, top, bottom) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = 2; // RGB
  const rows = [];
  for (let y = 0; y < height; y += 1) {
    const [r, g, b] = y < height / 2 ? top : bottom;
    const row = Buffer.alloc(1 + width * 3);
    for (let x = 0; x < width; x += 1) row.set([r, g, b], 1 + x * 3);
    rows.push(row);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(Buffer.concat(rows))),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

const images = {
  "art/kela.png": png(60, 80, [201, 112, 64], [120, 52, 30]),
  "art/young-kela.png": png(60, 80, [92, 170, 120], [40, 96, 70]),
  "art/gate.png": png(480, 120, [70, 96, 150], [180, 160, 120]),
};

// The inspector's schema with two image properties for characters, assigned to the portrait and cover roles.
function schema() {
  const config = JSON.parse(
    readFileSync(
      join(import.meta.dirname, "fixtures/inspector-properties.json"),
      "utf8",
    ),
  );
  config.customFields.definitions.push(
    {
      id: "portrait",
      label: "Portrait",
      type: "image",
      required: false,
      appliesTo: ["character"],
    },
    {
      id: "banner",
      label: "Banner",
      type: "image",
      required: false,
      appliesTo: ["character"],
    },
  );
  const character = config.entityTypes.definitions.find(
    (type) => type.id === "character",
  );
  character.customFields = [
    ...(character.customFields ?? []),
    "portrait",
    "banner",
  ];
  character.presentation = {
    portraitPropertyId: "portrait",
    coverPropertyId: "banner",
  };
  return JSON.stringify(config, null, 2);
}

const kela = [
  "---",
  "id: kela",
  "name: Kela",
  "type: character",
  "status: draft",
  "tags: []",
  "aliases: []",
  "portrait: art/kela.png",
  "banner: art/gate.png",
  "variants:",
  "  base:",
  "    label: Base variant",
  "  young:",
  "    label: Young",
  "    overrides:",
  "      name: Young Kela",
  "      portrait: art/young-kela.png",
  "---",
  "",
  "Kela keeps the ash gate.",
  "",
].join("\n");

const orin =
  "---\nid: orin\nname: Orin\ntype: character\nstatus: draft\ntags: []\naliases: []\n---\n\nOrin sails.\n";

describe("presentation header in the desktop window", () => {
  const home = makeHome();
  const universe = join(home, "worlds", "Ashen Reach");
  let app;

  const { run, find, click } = pageActions(() => app);
  // What the active document pane shows: its header, images and whether the editor drew its own title.
  const pane = () =>
    run(
      `const pane = [...document.querySelectorAll(".hm-editor-shell")]
           .find((shell) => shell.dataset.documentPath === arguments[0]);
         if (!pane) return null;
         const header = pane.querySelector("header.document-presentation");
         const image = (css) => {
           const img = header?.querySelector(css);
           return img ? { src: img.getAttribute("src"), alt: img.getAttribute("alt"), loaded: img.complete && img.naturalWidth > 0 } : null;
         };
         return {
           editor: pane.querySelector(".cm-editor") !== null,
           editorHeader: pane.querySelector(".document-header") !== null,
           label: header?.getAttribute("aria-label") ?? null,
           title: header?.querySelector(".document-presentation-title")?.className ?? null,
           type: header?.querySelector(".document-presentation-title p")?.textContent ?? null,
           name: header?.querySelector("h1")?.textContent ?? null,
           cover: image(".document-presentation-cover"),
           portrait: image(".document-presentation-portrait"),
         };`,
      currentPath,
    );
  let currentPath = "";
  const dataUrl = (path) =>
    `data:image/png;base64,${images[path].toString("base64")}`;

  before(async () => {
    write(universe, "Ashen Reach.md", "# Ashen Reach\n");
    write(universe, schemaFile, schema());
    write(universe, "people/kela.md", kela);
    write(universe, "people/orin.md", orin);
    for (const [path, bytes] of Object.entries(images))
      write(universe, path, bytes);
    app = await startApp({ home });
    await reloadWithSharedUniverse(app, universe);
    await waitForNotesReady(app);
  });
  after(async () => {
    await app?.stop();
  });

  it("shows the cover, the portrait, the type and the name, with the editor's title off", async () => {
    currentPath = "people/kela.md";
    await openNote(app, currentPath);
    await waitFor(
      async () => {
        const shown = await pane();
        return shown?.editor && shown.cover?.loaded && shown.portrait?.loaded;
      },
      { timeout: 20000 },
    ).catch(async () => {
      throw new Error(`pane: ${JSON.stringify(await pane())}`);
    });
    assert.deepEqual(await pane(), {
      editor: true,
      editorHeader: false,
      label: "Kela presentation",
      title: "document-presentation-title has-cover",
      type: "Character",
      name: "Kela",
      cover: { src: dataUrl("art/gate.png"), alt: "", loaded: true },
      portrait: {
        src: dataUrl("art/kela.png"),
        alt: "Kela portrait",
        loaded: true,
      },
    });
    // The header stands above the text, and the text still has room to be written in.
    const boxes =
      await run(`const shell = document.querySelector('.hm-editor-shell[data-document-path="people/kela.md"]');
      const header = shell.querySelector("header.document-presentation").getBoundingClientRect();
      const text = shell.querySelector(".cm-editor").getBoundingClientRect();
      return { headerBottom: header.bottom, textTop: text.top, textHeight: text.height };`);
    assert.ok(boxes.textTop >= boxes.headerBottom - 1, JSON.stringify(boxes));
    assert.ok(boxes.textHeight > 100, JSON.stringify(boxes));
    await app.screenshot("presentation-light");
  });

  it("follows the variant chosen in the inspector", async () => {
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector("select[aria-label='Variant']") !== null`,
        )) === true,
    );
    await run(`const select = document.querySelector("select[aria-label='Variant']");
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(select, "young");
      select.dispatchEvent(new Event("change", { bubbles: true }));`);
    await waitFor(
      async () =>
        (await pane())?.portrait?.src === dataUrl("art/young-kela.png"),
    );
    const shown = await pane();
    assert.equal(shown.label, "Young Kela presentation");
    assert.equal(shown.name, "Young Kela");
    assert.equal(shown.portrait.alt, "Young Kela portrait");
    // The cover is not overridden: the variant shows the base's.
    assert.equal(shown.cover.src, dataUrl("art/gate.png"));
    assert.equal(shown.editorHeader, false);
    // The choice is the session's, per note; choosing touches no file.
    assert.equal(readFileSync(join(universe, "people/kela.md"), "utf8"), kela);
    const stored = await run(
      `return localStorage.getItem("halvenmoor.settings.v4")`,
    );
    assert.equal(
      JSON.parse(stored).sessions?.[universe]?.variantSelections?.[
        "people/kela.md"
      ],
      "young",
    );
  });

  it("puts a section of the chosen variant at the cursor, ready for its text", async () => {
    const kelaText =
      ".hm-editor-shell[data-document-path='people/kela.md'] .cm-content";
    const lines = await app.client.findElements(
      "css selector",
      `${kelaText} .cm-line`,
    );
    await app.client.elementClick(lines[lines.length - 1][ELEMENT]);
    await waitFor(
      async () =>
        (await run(
          `return document.activeElement?.classList.contains("cm-content") === true`,
        )) === true,
    );
    // Ctrl+End: the cursor at the end of the text.
    await app.client.elementSendKeys(
      await find(kelaText),
      "\uE009\uE010\uE009",
    );
    const add = await app.client.findElement(
      "xpath",
      "//button[normalize-space()='Add variant text section']",
    );
    await app.client.elementClick(add[ELEMENT]);
    // The cursor waits inside the new block, on its empty line (read from the editor behind its text element).
    const editor = await run(
      `const view = document.querySelector(arguments[0]).cmTile.root.view;
      return { text: view.state.doc.toString(), head: view.state.selection.main.head };`,
      kelaText,
    );
    const opening = '<!-- orvanel:variant id="young" -->\n';
    const block = `\n\n${opening}\n<!-- /orvanel:variant -->`;
    assert.equal(editor.text, `Kela keeps the ash gate.\n${block}`);
    assert.equal(editor.head, editor.text.indexOf(opening) + opening.length);
    // What is typed next belongs to the variant.
    await app.client.elementSendKeys(await find(kelaText), "Young days.");
    await click(
      ".hm-editor-shell[data-document-path='people/kela.md'] .hm-editor-save",
    );
    const disk = () => readFileSync(join(universe, "people/kela.md"), "utf8");
    await waitFor(() => disk() !== kela, { timeout: 10000 });
    assert.equal(
      disk(),
      `${kela}\n\n${opening}Young days.\n<!-- /orvanel:variant -->`,
    );
    assert.equal((await pane()).name, "Young Kela");
  });

  it("keeps the editor's own title for a note without images, in a dark theme too", async () => {
    const mode = await toggleNotesTheme(app);
    await waitFor(async () => (await pane())?.portrait?.loaded === true);
    // The inspector's Presentation view names the roles the header follows.
    await click(
      "[role=tablist][aria-label='Note inspector'] [role=tab]:nth-child(2)",
    );
    await waitFor(
      async () =>
        (await run(
          `return document.querySelectorAll(".presentation-role-card").length`,
        )) === 2,
    );
    assert.deepEqual(
      await run(
        `return [...document.querySelectorAll(".presentation-role-card")].map((card) =>
           [card.querySelector("h4").textContent, card.querySelector("select").value])`,
      ),
      [
        ["Portrait", "portrait"],
        ["Cover", "banner"],
      ],
    );
    await app.screenshot(`presentation-${mode}`);

    currentPath = "people/orin.md";
    await openNote(app, currentPath);
    await waitFor(async () => (await pane())?.editorHeader === true, {
      timeout: 20000,
    }).catch(async () => {
      throw new Error(`pane: ${JSON.stringify(await pane())}`);
    });
    const shown = await pane();
    assert.equal(shown.label, null);
    // The Help menu's documentation item answers with a notice.
    assert.deepEqual(
      await app.invoke("automation:menu-activate", { id: "hm:help:docs" }),
      { ok: true, value: true },
    );
    await waitFor(() =>
      run(
        `return [...document.querySelectorAll(".toast-info")].some((toast) => toast.textContent.includes("Documentation is coming soon."))`,
      ),
    );
    assert.equal(
      await run(
        `return document.querySelector('.hm-editor-shell[data-document-path="people/orin.md"] .document-header-title')?.textContent`,
      ),
      "orin",
    );
  });
});
