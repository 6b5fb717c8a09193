// The editor benchmarks' common start: the generated universe in the real window, the notes
// application ready, and the 1 MB note open with the cursor in a paragraph.
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import {
  makeHome,
  reloadWithSharedUniverse,
  startApp,
  waitFor,
  waitForNotesReady,
} from "../../e2e/desktop/session.mjs";
import { writeUniverse } from "./generate.mjs";

/** The window with the benchmark's universe loaded and the notes application ready. */
export async function startBench() {
  const universe = join(
    mkdtempSync(join(tmpdir(), "vorne-editor-bench-")),
    "Bench",
  );
  writeUniverse(universe);
  const app = await startApp({ home: makeHome() });
  const run = (script, ...args) => app.client.executeScript(script, args);
  const runAsync = (script, ...args) =>
    app.client.executeAsyncScript(script, args);
  try {
    await reloadWithSharedUniverse(app, universe);
    await waitForNotesReady(app);
  } catch (error) {
    await app.stop();
    throw error;
  }
  return { app, run, runAsync };
}

/** Opens the benchmark's note from the explorer; resolves with the time to the frame after its first lines. */
export function openNote({ runAsync }) {
  return runAsync(
    `const done = arguments[0];
     const start = performance.now();
     document.querySelector('.hm-explorer-tree [data-explorer-path="big.md"]').click();
     const check = () => document.querySelector('.hm-document-text[data-document-path="big.md"] .cm-line')
       ? requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0))
       : requestAnimationFrame(check);
     check();`,
  );
}

/** Puts the cursor after "The k" of the first paragraph line in view, the editor focused. */
export function placeCursorInParagraph({ run }) {
  return waitFor(() =>
    run(`const line = [...document.querySelectorAll(".hm-document-text .cm-line")].find((l) => l.textContent.startsWith("The keepers"));
         if (!line) return false;
         const text = [...line.childNodes].find((n) => n.nodeType === 3);
         document.querySelector(".hm-document-text .cm-content").focus();
         const range = document.createRange();
         range.setStart(text, 5);
         range.collapse(true);
         getSelection().removeAllRanges();
         getSelection().addRange(range);
         return true;`),
  );
}

/** The window with the benchmark's note open and the cursor in a paragraph. */
export async function openBenchNote() {
  const bench = await startBench();
  try {
    await openNote(bench);
  } catch (error) {
    await bench.app.stop();
    throw error;
  }
  return bench;
}

/**
 * Page-side typing, as source text for an injected script: `count` characters inserted through the browser's
 * editing one every 100 ms, each timed to its "handled" point (after the editor read the change) and to the
 * frame that shows it; `finish` gets the results once every key is painted.
 */
export const typeKeys = `(character, count, finish) => {
  const results = [];
  let typed = 0;
  const key = () => {
    const start = performance.now();
    document.execCommand("insertText", false, character);
    Promise.resolve().then(() => {
      const handled = performance.now() - start;
      requestAnimationFrame(() => setTimeout(() => results.push({ handled, paint: performance.now() - start }), 0));
    });
    typed += 1;
    if (typed < count) setTimeout(key, 100);
    else {
      const whenAllPainted = () => (results.length === count ? finish(results) : setTimeout(whenAllPainted, 50));
      whenAllPainted();
    }
  };
  key();
}`;
