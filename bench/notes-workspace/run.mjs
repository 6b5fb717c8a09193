// Times the notes workspace in the real window on the generated 10,000-note universe: opening
// the universe until explorer and tabs are usable (against index_vault + buildVaultIndex alone,
// from the page's own marks), switching tabs, and a save round trip of a 100 KB note.
//
//   node bench/index-vault/generate.mjs <folder>
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/notes-workspace/run.mjs <folder>
import { startApp, waitFor } from "../../e2e/desktop/session.mjs";

const universe = process.argv[2];
if (!universe) {
  console.error("usage: run.mjs <generated universe folder>");
  process.exit(2);
}
const median = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const app = await startApp();
const run = (script, ...args) => app.client.executeScript(script, args);
const runAsync = (script, ...args) =>
  app.client.executeAsyncScript(script, args);

async function openOnce() {
  const state = () =>
    run(
      `return [document.querySelector(".halvenmoor-app")?.dataset.status, performance.getEntries().filter((e) => e.name.startsWith("hm:")).map((e) => e.name), document.querySelector(".hm-error-banner")?.textContent]`,
    );
  process.on("exit", () => {});
  openOnce.state = state;
  await run(
    `localStorage.setItem("orvanel-vorne-suite.sharedUniversePath", arguments[0]);
     localStorage.setItem("orvanel-vorne-suite.introSeen", "true");
     window.__reloading = true;
     setTimeout(() => location.reload(), 0);`,
    universe,
  );
  await waitFor(
    async () =>
      (await run(
        `return window.__reloading === undefined && document.readyState === "complete"`,
      )) === true,
  );
  await waitFor(
    async () =>
      (await run(
        `return performance.getEntriesByName("hm:open:usable").length`,
      )) > 0,
    { timeout: 120000 },
  );
  return run(`
    const at = (name) => performance.getEntriesByName(name)[0].startTime;
    return { read: at("hm:open:read") - at("hm:open:start"), index: at("hm:open:indexed") - at("hm:open:read"),
             total: at("hm:open:usable") - at("hm:open:start") };`);
}

const opens = [];
for (let round = 0; round < 4; round += 1) {
  const figures = await openOnce().catch(async (error) => {
    console.error("open failed:", JSON.stringify(await openOnce.state()));
    throw error;
  });
  if (round > 0) opens.push(figures); // the first round warms caches
}

// Two notes in tabs, switched back and forth; each switch waits until the editor shows the note.
// The explorer lists the top folders first: collapsed folders are opened until two notes show.
const noteRows = () =>
  run(
    `return [...document.querySelectorAll('[data-explorer-path$=".md"]')].map((row) => row.dataset.explorerPath)`,
  );
for (let depth = 0; depth < 8 && (await noteRows()).length < 2; depth += 1) {
  const before = await run(`return document.querySelectorAll("[data-explorer-path]").length`);
  await run(`document.querySelector('[data-explorer-path][aria-expanded="false"]').click()`);
  await waitFor(
    async () => (await run(`return document.querySelectorAll("[data-explorer-path]").length`)) > before,
  );
}
const notes = (await noteRows()).slice(0, 2);
for (const path of notes) {
  await run(
    `document.querySelector('[data-explorer-path="' + CSS.escape(arguments[0]) + '"]').click()`,
    path,
  );
  await waitFor(
    async () =>
      (await run(
        `return document.querySelector(".hm-document-text")?.dataset.documentPath`,
      )) === path,
  );
}
const switches = [];
for (let round = 0; round < 21; round += 1) {
  const path = notes[round % 2];
  switches.push(
    await runAsync(
      `const [path, done] = arguments;
       const start = performance.now();
       document.querySelector('[data-dock-tab-id="document:' + path + '"]').click();
       const check = () => document.querySelector(".hm-document-text")?.dataset.documentPath === path
         ? requestAnimationFrame(() => done(performance.now() - start)) : requestAnimationFrame(check);
       check();`,
      path,
    ),
  );
}

// A 100 KB note saved through the menu: from the write request to the tab marked saved.
const saves = [];
for (let round = 0; round < 6; round += 1) {
  await run(
    // The whole text replaced as a paste over a full selection, the way the editor receives it.
    `const content = document.querySelector(".hm-document-text .cm-content");
     content.focus();
     const range = document.createRange();
     range.selectNodeContents(content);
     getSelection().removeAllRanges();
     getSelection().addRange(range);
     document.dispatchEvent(new Event("selectionchange"));
     const data = new DataTransfer();
     data.setData("text/plain", "# Long\\n\\n" + "The tide keeps its own ledger. ".repeat(3300) + arguments[0]);
     content.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));`,
    String(round),
  );
  await waitFor(
    async () =>
      (await run(
        `return document.querySelector(".hm-save-chip")?.textContent`,
      )) === "Unsaved",
  );
  await run(
    `performance.clearMarks("hm:save:start"); performance.clearMarks("hm:save:done"); performance.clearMarks("hm:refresh:done")`,
  );
  await app.invoke("automation:menu-activate", { id: "hm:file:save" });
  await waitFor(
    async () =>
      (await run(
        `return performance.getEntriesByName("hm:save:done").length`,
      )) > 0,
  );
  const elapsed = await run(
    `return performance.getEntriesByName("hm:save:done")[0].startTime - performance.getEntriesByName("hm:save:start")[0].startTime`,
  );
  // Wait for the re-read of the universe that follows every save before the next round: its
  // 40 MiB reply would otherwise hold up the next save's reply.
  await waitFor(
    async () =>
      (await run(`return performance.getEntriesByName("hm:refresh:done").length`)) > 0,
    { timeout: 120000 },
  );
  if (round > 0) saves.push(elapsed);
}

const ms = (value) => `${value.toFixed(1)} ms`;
console.log(
  `open until usable: median ${ms(median(opens.map((o) => o.total)))}`,
);
console.log(
  `  index_vault read: ${ms(median(opens.map((o) => o.read)))}, buildVaultIndex: ${ms(median(opens.map((o) => o.index)))}`,
);
console.log(
  `  ratio total / (read + index): ${median(opens.map((o) => o.total / (o.read + o.index))).toFixed(2)}`,
);
console.log(`tab switch: median ${ms(median(switches.slice(1)))}`);
console.log(
  `save round trip of a 100 KB note (save_file and marking the tab): median ${ms(median(saves))}`,
);
await app.stop();
