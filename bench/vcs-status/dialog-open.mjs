// Times how long the version-control dialog takes, in the real window, from the menu's "open" to
// showing the status of the repository made by generate.sh. Median of several openings after a
// warm-up. Run from the repository root under a display (or xvfb-run) and a session bus:
//   BUILD_DIR=build xvfb-run -a dbus-run-session -- node bench/vcs-status/dialog-open.mjs /tmp/vcs-bench-repo [rounds]
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { makeHome, startApp, waitFor } from "../../e2e/desktop/session.mjs";

const [repository, rounds = "11"] = process.argv.slice(2);
if (!repository) throw new Error("usage: dialog-open.mjs <repository> [rounds]");
const home = makeHome();
const answers = join(home, "answers.json");
writeFileSync(answers, JSON.stringify([{ path: repository }]));
const app = await startApp({ home, extraEnv: { VORNE_DIALOG_ANSWERS: answers } });
const script = (body, args = []) => app.client.executeScript(body, args);
try {
  await waitFor(async () => (await script("return document.body.textContent")).includes("Choose a universe"));
  await waitFor(async () => !(await script("return document.querySelector('.suite-intro') !== null")));
  await script(`[...document.querySelectorAll(".suite-home-layer button")].find((b) => b.textContent.trim() === "Abrir universo existente").click()`);
  await waitFor(async () => !(await script("return document.querySelector('.suite-home-layer, .suite-intro') !== null")), { timeout: 60000 });
  const times = [];
  for (let round = 0; round < Number(rounds) + 2; round += 1) {
    // Measured inside the page: from the menu event to the frame that shows the status.
    const ms = await app.client.executeAsyncScript(
      `const done = arguments[0];
       const started = performance.now();
       window.__VORNE_IPC__._emit("suite-menu", "suite:version-control:open");
       const check = () => {
         const label = document.querySelector(".suite-vcs-status strong")?.textContent;
         if (label && label !== "Loading…") requestAnimationFrame(() => done(performance.now() - started));
         else requestAnimationFrame(check);
       };
       check();`,
      [],
    );
    if (round >= 2) times.push(ms);
    await script(`document.querySelector("button[aria-label='Close version control']").click()`);
    await waitFor(async () => !(await script("return document.querySelector('.suite-vcs-dialog') !== null")));
  }
  times.sort((a, b) => a - b);
  console.log(`dialog open to status shown: median ${times[Math.floor(times.length / 2)].toFixed(0)} ms, min ${times[0].toFixed(0)} ms, max ${times.at(-1).toFixed(0)} ms (${times.length} rounds)`);
} finally {
  await app.stop();
}
