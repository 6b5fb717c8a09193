// Times the notes workspace in the real window on the generated 10,000-note universe: opening
// the universe until explorer and tabs are usable (against index_vault + buildVaultIndex alone,
// from the page's own marks), switching tabs, and a save round trip of a 100 KB note.
//
//   node bench/index-vault/generate.mjs <folder>
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/notes-workspace/run.mjs <folder>
import {
  answerDialogs,
  startApp,
  waitFor,
} from "../../e2e/desktop/session.mjs";
import { startBusyLoad } from "../common/busyLoad.mjs";

const universe = process.argv[2];
if (!universe) {
  console.error("usage: run.mjs <generated universe folder> [--opens N]");
  process.exit(2);
}
// Timed opens after the warm-up one; --opens 0 times only the tab switch and the save.
const opensFlag = process.argv.indexOf("--opens");
const openRounds = opensFlag > 0 ? Number(process.argv[opensFlag + 1]) : 3;
const median = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const app = await startApp();
const run = (script, ...args) => app.client.executeScript(script, args);
// The universe is granted as the folder picker grants it.
answerDialogs(app.home, { path: universe });
if (!(await app.invoke("open_vault_dialog")).ok)
  throw new Error("the universe was not granted");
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
for (let round = 0; round < openRounds + 1; round += 1) {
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
  const before = await run(
    `return document.querySelectorAll("[data-explorer-path]").length`,
  );
  await run(
    `document.querySelector('[data-explorer-path][aria-expanded="false"]').click()`,
  );
  await waitFor(
    async () =>
      (await run(
        `return document.querySelectorAll("[data-explorer-path]").length`,
      )) > before,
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
        `return document.querySelector(".hm-document-text:not([data-hidden] *)")?.dataset.documentPath`,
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
       // A click is a discrete event: React renders, commits and runs its effects before click() returns.
       const script = performance.now() - start;
       const check = () => document.querySelector(".hm-document-text:not([data-hidden] *)")?.dataset.documentPath === path
         ? requestAnimationFrame(() => done({ frame: performance.now() - start, script })) : requestAnimationFrame(check);
       check();`,
      path,
    ),
  );
}

// A 100 KB note saved through the menu: from the write request to the tab marked saved; then the
// index taking the saved note, until the frame after it; and how many universe reads the save set off
// (each large `index_vault` reply leaves a mark when its bytes reach the page).
async function saveRounds() {
  const saves = [];
  const indexUpdates = [];
  let universeReads = 0;
  for (let round = 0; round < 8; round += 1) {
    await run(
      // The whole text replaced as a paste over a full selection, the way the editor receives it.
      `const content = document.querySelector(".hm-document-text:not([data-hidden] *) .cm-content");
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
      `performance.clearMarks("hm:save:start"); performance.clearMarks("hm:save:done"); performance.clearMarks("hm:refresh:done");
     performance.clearMarks("vorne-reply-received");
     window.__savedFrame = undefined;
     const observer = new PerformanceObserver((list) => {
       if (!list.getEntries().some((entry) => entry.name === "hm:refresh:done")) return;
       observer.disconnect();
       requestAnimationFrame(() => { window.__savedFrame = performance.now(); });
     });
     observer.observe({ entryTypes: ["mark"] });`,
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
    // Wait for the index to take the saved note (a save that cannot patch it reads the universe
    // again: its 40 MiB reply would otherwise hold up the next save's reply).
    await waitFor(
      async () =>
        (await run(
          `return performance.getEntriesByName("hm:refresh:done").length`,
        )) > 0,
      { timeout: 120000 },
    );
    await waitFor(
      async () =>
        (await run(`return window.__savedFrame !== undefined`)) === true,
    );
    const after = await run(
      `return { update: window.__savedFrame - performance.getEntriesByName("hm:save:done")[0].startTime,
              reads: performance.getEntriesByName("vorne-reply-received").length }`,
    );
    if (round > 0) {
      saves.push(elapsed);
      indexUpdates.push(after.update);
      universeReads += after.reads;
    }
  }
  return { saves, indexUpdates, universeReads };
}

// Alternating idle and loaded rounds.
const idleSaves = await saveRounds();
const stopLoad = startBusyLoad(6);
const loadedSaves = await saveRounds().finally(stopLoad);

// The floor of a save: the same write through the bridge alone, without the workspace around it.
const floorPath = `${universe.replace(/\/+$/, "")}/${notes[0]}`;
const floors = [];
for (let round = 0; round < 6; round += 1) {
  const elapsed = await runAsync(
    `const [path, done] = arguments;
     const content = "# Long\\n\\n" + "The tide keeps its own ledger. ".repeat(3300) + "floor";
     const start = performance.now();
     window.__VORNE_IPC__.invoke("save_file", { path, content, expectedModifiedMs: null })
       .then(() => done(performance.now() - start), (error) => done(-1));`,
    floorPath,
  );
  if (round > 0) floors.push(elapsed);
}

const ms = (value) => `${value.toFixed(1)} ms`;
if (opens.length > 0) {
  console.log(
    `open until usable: median ${ms(median(opens.map((o) => o.total)))}`,
  );
  console.log(
    `  index_vault read with the front matter read in the worker: ${ms(median(opens.map((o) => o.read)))}, buildVaultIndex: ${ms(median(opens.map((o) => o.index)))}`,
  );
  console.log(
    `  ratio total / (read + index): ${median(opens.map((o) => o.total / (o.read + o.index))).toFixed(2)}`,
  );
}
const switchFrames = switches.slice(1).map((step) => step.frame);
console.log(
  `tab switch: median ${ms(median(switchFrames))} (max ${ms(Math.max(...switchFrames))}), of which script ${ms(median(switches.slice(1).map((step) => step.script)))}`,
);
for (const [label, figures] of [
  ["idle", idleSaves],
  ["loaded by 6 busy processes", loadedSaves],
]) {
  console.log(
    `${label}: save round trip of a 100 KB note (save_file and marking the tab): median ${ms(median(figures.saves))}`,
  );
  console.log(
    `  then the index taking the saved note, to the next frame: median ${ms(median(figures.indexUpdates))} (max ${ms(Math.max(...figures.indexUpdates))}); universe reads set off by ${figures.saves.length} saves: ${figures.universeReads}`,
  );
}
console.log(
  `  the same write through the bridge alone: median ${ms(median(floors))}`,
);
await app.stop();
