// Times `index_vault` as the page sees it in the real window: from `invoke` to the parsed object,
// on the generated universe. Two warm-up calls, then the median of nine.
//
//   node bench/index-vault/generate.mjs <folder>
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/index-vault/page.mjs <folder>
import { startApp } from "../../e2e/desktop/session.mjs";

const universe = process.argv[2];
if (!universe) {
  console.error("usage: page.mjs <generated universe folder>");
  process.exit(2);
}
const app = await startApp();
try {
  const times = [];
  for (let round = 0; round < 11; round += 1) {
    const figure = await app.client.executeAsyncScript(
      `const [path, done] = arguments;
       const start = performance.now();
       window.__VORNE_IPC__.invoke("index_vault", { path }).then(
         (snapshot) => done({ ms: performance.now() - start, files: snapshot.files.length }),
         (error) => done({ failed: String(error) }));`,
      [universe],
    );
    if (figure.failed) throw new Error(figure.failed);
    if (round >= 2) times.push(figure.ms);
    console.log(
      `round ${round}: ${figure.ms.toFixed(0)} ms, ${figure.files} files`,
    );
  }
  times.sort((a, b) => a - b);
  console.log(
    `index_vault from invoke to parsed object: median ${times[Math.floor(times.length / 2)].toFixed(0)} ms`,
  );
} finally {
  await app.stop();
}
