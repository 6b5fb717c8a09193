// Screenshots of the story canvas in the window, to compare its look before and after a change: light and
// dark theme, at the fitted view and at zoom 0.3 and 1 (or ZOOMS=fit,0.1,...). Each view is taken twice:
// "moving" two frames after the view was set, as a gesture shows it, and at rest, once the canvas has
// dropped its motion mark. Files go to
// test-results/desktop/story-canvas-<label>-<theme>-<zoom>.png and story-canvas-<label>-moving-<theme>-<zoom>.png.
// Run from the repository root after building:
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/story-canvas/screenshots.mjs <label>
import { toggleNotesTheme, waitFor } from "../../e2e/desktop/session.mjs";
import { openBenchPage } from "./windowPage.mjs";

const label = process.argv[2] ?? "now";
const zooms = process.env.ZOOMS
  ? process.env.ZOOMS.split(",").map((zoom) =>
      zoom === "fit" ? zoom : Number(zoom),
    )
  : ["fit", 0.3, 1];
const twoFrames = `const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done()));`;
const { app, run, runAsync, stop } = await openBenchPage();
const atRest = () =>
  run(
    `return document.querySelector("#canvas-bench .react-flow[data-viewport-motion]") === null`,
  );
try {
  for (const theme of ["light", "dark"]) {
    if (theme === "dark") await toggleNotesTheme(app);
    for (const zoom of zooms) {
      await runAsync(
        `const done = arguments[0]; window.canvasBench.mount("story", window.canvasBenchHost).then(done);`,
      );
      // The canvas fits the sequence once its nodes are measured: set the view only after that.
      await waitFor(
        () => run(`return window.canvasBench.flow().getViewport().zoom < 1`),
        { timeout: 10000 },
      );
      if (zoom !== "fit") {
        await waitFor(atRest, { timeout: 10000 });
        await run(
          `window.canvasBench.flow().setViewport({ x: 40, y: 60, zoom: arguments[0] });`,
          zoom,
        );
      }
      await runAsync(twoFrames);
      await app.screenshot(`story-canvas-${label}-moving-${theme}-${zoom}`);
      await waitFor(atRest, { timeout: 10000 });
      await runAsync(twoFrames);
      await app.screenshot(`story-canvas-${label}-${theme}-${zoom}`);
    }
  }
} finally {
  await stop();
}
