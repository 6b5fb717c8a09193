// Runs the desktop end-to-end files, several at once, each on a virtual display of its own with a
// private D-Bus session. Files named on the command line run alone.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { binary } from "./session.mjs";
import { runTestFiles } from "../runFiles.mjs";

// Xvfb picks a free display number itself and writes it to the given descriptor, so files started
// together (and other users' displays) never race for one.
function ownDisplay(env) {
  return new Promise((ready, failed) => {
    const server = spawn(
      "Xvfb",
      ["-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
      {
        stdio: ["ignore", "ignore", "pipe", "pipe"],
      },
    );
    let number = "";
    let errors = "";
    const exited = new Promise((done) => server.once("exit", done));
    server.stderr.on("data", (chunk) => (errors += chunk));
    server.once("error", failed);
    server.once("exit", () =>
      failed(new Error(`Xvfb ended before it had a display: ${errors.trim()}`)),
    );
    server.stdio[3].on("data", (chunk) => {
      number += chunk;
      if (!number.includes("\n")) return;
      env.DISPLAY = `:${number.trim()}`;
      delete env.WAYLAND_DISPLAY;
      ready({
        command: ["dbus-run-session", "--"],
        release: async () => {
          server.kill("SIGTERM");
          await exited;
        },
      });
    });
  });
}

if (!existsSync(binary)) {
  console.error(`desktop tests: ${binary} is missing; build first`);
  process.exit(1);
}
process.exit(
  await runTestFiles({
    folder: "e2e/desktop",
    name: "desktop",
    prepare: ownDisplay,
  }),
);
