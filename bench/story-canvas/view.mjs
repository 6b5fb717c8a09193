// Window benchmark of the story canvas view in Debian's Chromium: first paint of the generated story's sequence
// scope, and frame times while panning, zooming and dragging a node, against React Flow's default node component
// drawing the same nodes with the same flags, in alternated rounds of one run. Run from the repository root.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import {
  bundleForPage,
  openBrowser,
  repoRoot,
  serveBlankPage,
} from "../../e2e/browser/page.mjs";

const WARM_UP = 2;
const ROUNDS = 7;
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const p95 = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length * 0.95)];

const bundle = await bundleForPage(
  "bench/story-canvas/view.entry.tsx",
  "canvasBenchEntry",
);
const css = readFileSync(
  resolve(repoRoot, "node_modules/@xyflow/react/dist/style.css"),
  "utf8",
);
const server = await serveBlankPage("canvas bench");
const browser = await openBrowser();
const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
await page.addInitScript(() => {
  window.process = { env: { NODE_ENV: "production" } };
});
await page.goto(server.url);
await page.addStyleTag({ content: css });
await page.addScriptTag({ content: bundle });

async function interact(kind) {
  await page.mouse.move(600, 400);
  await page.evaluate(() => window.canvasBench.startFrames());
  if (kind === "pan")
    for (let i = 0; i < 30; i += 1) await page.mouse.wheel(0, 40);
  if (kind === "zoom") {
    await page.keyboard.down("Control");
    for (let i = 0; i < 15; i += 1) await page.mouse.wheel(0, i < 8 ? -60 : 60);
    await page.keyboard.up("Control");
  }
  if (kind === "drag") {
    const id = await page
      .locator(".react-flow__node")
      .nth(2)
      .getAttribute("data-id");
    const dragged = page.locator(`.react-flow__node[data-id="${id}"]`);
    // With the whole sequence in view a node is a few pixels tall and its handles cover it: zoom in on it
    // first, outside the measured frames of the drag.
    await page.evaluate(() => window.canvasBench.stopFrames());
    await page.keyboard.down("Control");
    for (let i = 0; i < 12; i += 1) {
      const at = await dragged.boundingBox();
      if (at.height >= 24) break;
      await page.mouse.move(at.x + at.width / 2, at.y + at.height / 2);
      await page.mouse.wheel(0, -200);
      await page.evaluate(() => new Promise(requestAnimationFrame));
    }
    await page.keyboard.up("Control");
    await page.evaluate(() => window.canvasBench.startFrames());
    const box = await dragged.boundingBox();
    const x0 = box.x + box.width / 2;
    const y0 = box.y + box.height / 2;
    await page.mouse.move(x0, y0);
    await page.mouse.down();
    for (let i = 1; i <= 30; i += 1)
      await page.mouse.move(x0 + i * 6, y0 + i * 3);
    await page.mouse.up();
    const moved = await dragged.boundingBox();
    if (Math.hypot(moved.x - box.x, moved.y - box.y) < 30)
      throw new Error("the dragged node did not move");
  }
  return page.evaluate(() => window.canvasBench.stopFrames());
}

const results = {
  story: { paint: [], pan: [], zoom: [], drag: [] },
  plain: { paint: [], pan: [], zoom: [], drag: [] },
};
for (let round = 0; round < WARM_UP + ROUNDS; round += 1) {
  for (const variant of round % 2 === 0
    ? ["story", "plain"]
    : ["plain", "story"]) {
    const paint = await page.evaluate(
      (value) => window.canvasBench.mount(value),
      variant,
    );
    const figures = {
      paint,
      pan: await interact("pan"),
      zoom: await interact("zoom"),
      drag: await interact("drag"),
    };
    if (round < WARM_UP) continue;
    results[variant].paint.push(figures.paint);
    for (const kind of ["pan", "zoom", "drag"])
      results[variant][kind].push(...figures[kind]);
  }
}
const nodeCount = await page.evaluate(() => window.canvasBench.nodeCount);
console.log(
  `nodes in the sequence scope: ${nodeCount}; ${ROUNDS} measured rounds after ${WARM_UP} warm-up rounds`,
);
for (const kind of ["paint", "pan", "zoom", "drag"]) {
  const story = results.story[kind];
  const plain = results.plain[kind];
  const label = kind === "paint" ? "first paint" : `${kind} frame`;
  console.log(
    `${label.padEnd(12)} story median ${median(story).toFixed(1)} ms (p95 ${p95(story).toFixed(1)}), ` +
      `default nodes median ${median(plain).toFixed(1)} ms (p95 ${p95(plain).toFixed(1)}), ratio ${(median(story) / median(plain)).toFixed(2)}`,
  );
}
await browser.close();
await server.close();
