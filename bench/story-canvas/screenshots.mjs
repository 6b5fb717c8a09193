// Screenshots of the story canvas in the window, to compare its look before and after a change: light and
// dark theme, at the fitted view and at zoom 0.3 and 1 (or ZOOMS=0.05,0.1,...). Files go to
// test-results/desktop/story-canvas-<label>-<theme>-<zoom>.png. Run from the repository root after building:
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/story-canvas/screenshots.mjs <label>
import { toggleNotesTheme } from "../../e2e/desktop/session.mjs";
import { openBenchPage } from "./windowPage.mjs";

const label = process.argv[2] ?? "now";
const zooms = process.env.ZOOMS
  ? process.env.ZOOMS.split(",").map(Number)
  : ["fit", 0.3, 1];
const twoFrames = `const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done()));`;
const { app, run, runAsync, stop } = await openBenchPage();
try {
  for (const theme of ["light", "dark"]) {
    if (theme === "dark") await toggleNotesTheme(app);
    await runAsync(
      `const done = arguments[0]; window.canvasBench.mount("story", window.canvasBenchHost).then(done);`,
    );
    for (const zoom of zooms) {
      if (zoom !== "fit")
        await run(
          `window.canvasBench.flow().setViewport({ x: 40, y: 60, zoom: arguments[0] });`,
          zoom,
        );
      await runAsync(twoFrames);
      await app.screenshot(`story-canvas-${label}-${theme}-${zoom}`);
    }
  }
} finally {
  await stop();
}
