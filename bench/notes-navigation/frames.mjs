// Flow Map frames in Debian's chromium: the 10,000-note graph laid out, then drawn while panning and zooming.
//   node bench/notes-navigation/frames.mjs
import {
  bundleForPage,
  openBrowser,
  serveBlankPage,
} from "../../e2e/browser/page.mjs";

const script = await bundleForPage(
  "bench/notes-navigation/frames.entry.ts",
  "flowFrames",
);
const server = await serveBlankPage("flow map frames");
const browser = await openBrowser();
try {
  const page = await browser.newPage({
    viewport: { width: 1200, height: 800 },
  });
  await page.goto(server.url);
  await page.addScriptTag({ content: script });
  const figures = await page.evaluate(() => window.flowFrames.run());
  const ms = (value) => `${value.toFixed(1)} ms`;
  console.log(
    `Flow Map in chromium, ${figures.nodes} nodes, ${figures.links} links: layout ${ms(figures.layoutMs)} (${figures.ticks} ticks); ` +
      `fitted zoom ${figures.fitZoom.toFixed(2)}; full frame ${ms(figures.fullFitted)} fitted, ${ms(figures.fullCloser)} at 4x; pan frame median ${ms(figures.panMedian)}, worst ${ms(figures.panWorst)}; ` +
      `zoom frame median ${ms(figures.zoomMedian)}, worst ${ms(figures.zoomWorst)}`,
  );
} finally {
  await browser.close();
  await server.close();
}
