// Loads the machine for a benchmark's "loaded" figures: `count` processes that each keep one core busy
// until stopped. The benchmark starts and stops them itself, so a loaded run needs nothing else running.
import { spawn } from "node:child_process";

// Each process checks now and then that the benchmark still runs: killed, it leaves no busy orphans.
const spin = (parent) =>
  `for (;;) { for (let i = 0; i < 1e7; i += 1) Math.sqrt(i); if (process.ppid !== ${parent}) process.exit(); }`;

// Starts the processes; the returned function ends them (and is safe to call twice).
export function startBusyLoad(count = 6) {
  const children = Array.from({ length: count }, () =>
    spawn(process.execPath, ["-e", spin(process.pid)], { stdio: "ignore" }),
  );
  const stop = () => {
    for (const child of children)
      if (child.exitCode === null) child.kill("SIGKILL");
  };
  process.once("exit", stop);
  return stop;
}
