// The real window with the bench entry injected into its running page: the story application is opened
// first (on an empty universe in a temporary folder), so its stylesheet, React Flow's and the theme are
// loaded, and the bench mounts into its own host over the page inside the story application's style scope.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { bundleForPage } from "../../e2e/browser/page.mjs";
import {
  openStoryApplication,
  startApp,
  waitFor,
} from "../../e2e/desktop/session.mjs";

export async function openBenchPage(
  entry = "bench/story-canvas/view.entry.tsx",
) {
  const bundle = await bundleForPage(entry, "canvasBenchEntry");
  const outside = mkdtempSync(join(tmpdir(), "vorne-canvas-bench-"));
  const universe = join(outside, "Bench");
  mkdirSync(join(universe, ".orvanel"), { recursive: true });
  writeFileSync(
    join(universe, ".orvanel/universe.json"),
    '{"name": "Bench"}\n',
  );
  const app = await startApp();
  const run = (script, ...args) => app.client.executeScript(script, args);
  const runAsync = (script, ...args) =>
    app.client.executeAsyncScript(script, args);
  const stop = async () => {
    await app.stop();
    rmSync(outside, { recursive: true, force: true });
  };
  try {
    await app.client.setTimeouts(undefined, undefined, 300000);
    await openStoryApplication(app, universe);
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector("section.suite-brindlewick.active .brindlewick-app") !== null && document.querySelector(".suite-intro, .suite-transition") === null`,
        )) === true,
      { timeout: 60000 },
    );
    await run(`window.process = { env: { NODE_ENV: "production" } };`);
    await run(bundle);
    await run(
      `const host = document.createElement("div");
       host.id = "canvas-bench";
       host.className = "brindlewick-app";
       host.style.cssText = "position: fixed; left: 0; top: 0; width: 1200px; height: 800px; z-index: 100000; background: var(--hm-bg, #fff)";
       document.body.append(host);
       window.canvasBenchHost = host;`,
    );
    // Without the application's stylesheet the nodes would be bare text, and every figure would be wrong.
    await runAsync(
      `const done = arguments[0]; window.canvasBench.mount("story", window.canvasBenchHost).then(done);`,
    );
    const border = await run(
      `return getComputedStyle(document.querySelector("#canvas-bench .story-node")).borderLeftWidth`,
    );
    if (border !== "6px")
      throw new Error(`the story stylesheet is not applied (border ${border})`);
  } catch (error) {
    await stop();
    throw error;
  }
  return { app, run, runAsync, stop };
}
