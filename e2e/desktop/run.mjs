// Runs the desktop end-to-end tests in a virtual display with a private D-Bus session.
import { spawnSync } from "node:child_process";
import { existsSync } from "node:fs";
import { binary, repoRoot } from "./session.mjs";

if (!existsSync(binary)) {
  console.error(`desktop tests: ${binary} is missing; build first`);
  process.exit(1);
}
const result = spawnSync(
  "xvfb-run",
  ["-a", "-s", "-screen 0 1600x1000x24", "dbus-run-session", "--", process.execPath, "--test", "--test-concurrency=1", "--test-timeout=600000", "e2e/desktop/"],
  { cwd: repoRoot, stdio: "inherit", timeout: 25 * 60 * 1000, killSignal: "SIGKILL" },
);
if (result.error) console.error(`end-to-end run stopped: ${result.error.message}`);
process.exit(result.status ?? 1);
