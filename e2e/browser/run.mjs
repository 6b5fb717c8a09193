// Runs the browser end-to-end tests against the built page.
import { spawnSync } from "node:child_process";
import { existsSync } from "node:fs";
import { resolve } from "node:path";
import { repoRoot } from "./page.mjs";

if (!existsSync(resolve(repoRoot, "apps/suite/dist/index.html"))) {
  console.error("browser tests: the page is not built; build first");
  process.exit(1);
}
const result = spawnSync(process.execPath, ["--test", "--test-concurrency=1", "--test-timeout=600000", "e2e/browser/"], {
  cwd: repoRoot,
  stdio: "inherit",
  timeout: 10 * 60 * 1000,
  killSignal: "SIGKILL",
});
if (result.error) console.error(`end-to-end run stopped: ${result.error.message}`);
process.exit(result.status ?? 1);
