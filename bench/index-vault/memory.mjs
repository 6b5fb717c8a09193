// Twenty `index_vault` calls in a row in the real window: the web process's resident memory after
// each, against its size after the first. The page keeps nothing of the replies (each snapshot is
// dropped once its file count is read), so growth is what the transport and the engine keep.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/index-vault/memory.mjs <folder>
import { answerDialogs, startApp } from "../../e2e/desktop/session.mjs";
import { pageProcess, residentKiB } from "../common/processes.mjs";

const universe = process.argv[2];
if (!universe) {
  console.error("usage: memory.mjs <generated universe folder>");
  process.exit(2);
}
const calls = Number(process.env.CALLS ?? 20);
const mib = (kib) => (kib / 1024).toFixed(0);
const settle = (ms) => new Promise((done) => setTimeout(done, ms));

const app = await startApp();
try {
  // The universe is granted as the folder picker grants it.
  answerDialogs(app.home, { path: universe });
  const granted = await app.invoke("open_vault_dialog");
  if (!granted.ok) throw new Error(`the universe was not granted: ${JSON.stringify(granted)}`);
  const web = pageProcess(app.processGroup);
  console.log(`web process ${web.pid}: ${mib(web.rssKiB)} MiB before the first call`);
  const sizes = [];
  for (let call = 1; call <= calls; call += 1) {
    const files = await app.client.executeAsyncScript(
      `const [path, done] = arguments;
       window.__VORNE_IPC__.invoke("index_vault", { path }).then((snapshot) => done(snapshot.files.length), (error) => done(String(error)));`,
      [universe],
    );
    if (typeof files !== "number") throw new Error(files);
    sizes.push(residentKiB(web.pid));
    console.log(`after call ${call}: ${mib(sizes.at(-1))} MiB`);
  }
  await settle(5000);
  const rested = residentKiB(web.pid);
  console.log(`\nafter the first call: ${mib(sizes[0])} MiB; after call ${calls}: ${mib(sizes.at(-1))} MiB ` +
    `(${((sizes.at(-1) / sizes[0]) * 100 - 100).toFixed(1)} %); 5 s later: ${mib(rested)} MiB ` +
    `(${((rested / sizes[0]) * 100 - 100).toFixed(1)} %)`);
  console.log(`largest after any call: ${mib(Math.max(...sizes))} MiB`);
} finally {
  await app.stop();
}
