// Loads the machine for a benchmark's "loaded" figures: `count` processes that each keep one core busy
// until stopped. The benchmark starts and stops them itself, so a loaded run needs nothing else running.
import { spawn } from "node:child_process";

const spin = "for (;;) { Math.sqrt(Math.random()); }";

// Starts the processes; the returned function ends them (and is safe to call twice).
export function startBusyLoad(count = 6) {
  const children = Array.from({ length: count }, () =>
    spawn(process.execPath, ["-e", spin], { stdio: "ignore" }),
  );
  const stop = () => {
    for (const child of children)
      if (child.exitCode === null) child.kill("SIGKILL");
  };
  process.once("exit", stop);
  return stop;
}

// Runs `measure` once idle and once under load, and gives both results by name.
export async function idleAndLoaded(measure, count = 6) {
  const idle = await measure("idle");
  const stop = startBusyLoad(count);
  try {
    return { idle, loaded: await measure("loaded") };
  } finally {
    stop();
  }
}
