// Runs every `*.test.mjs` of a folder, several files at once, each in its own Node process with its own
// home, XDG and temporary folders (and, through `prepare`, its own display). A file's output is held
// until it ends: one line per file that passed, the whole output of a file that failed.
import { spawn } from "node:child_process";
import {
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  statSync,
  writeFileSync,
} from "node:fs";
import { availableParallelism, tmpdir } from "node:os";
import { join, relative, resolve } from "node:path";

export const repoRoot = resolve(import.meta.dirname, "..");

// Half the cores, at least two: every file starts a browser or the application with its own web
// processes, and a machine running too many of them at once slows each test past its waits.
export function defaultJobs() {
  const asked = Number.parseInt(process.env.E2E_JOBS ?? "", 10);
  return asked > 0
    ? asked
    : Math.max(2, Math.floor(availableParallelism() / 2));
}

// Longest first, from the previous run's figures where there are some (files unknown to them first of
// all, then by size), so that one slow file does not start last.
function inRunOrder(files, timings) {
  const known = (file) => timings[file] ?? Number.POSITIVE_INFINITY;
  return [...files].sort(
    (a, b) => known(b) - known(a) || statSync(b).size - statSync(a).size,
  );
}

function readTimings(path) {
  try {
    return JSON.parse(readFileSync(path, "utf8"));
  } catch {
    return {};
  }
}

// The figures node's spec reporter prints at the end ("ℹ tests 4", "ℹ fail 0").
function counts(output) {
  const figure = (name) =>
    Number(
      output.match(new RegExp(`^ℹ ${name} (\\d+)$`, "m"))?.[1] ?? Number.NaN,
    );
  return { tests: figure("tests"), failed: figure("fail") };
}

function runOne(file, { prepare, fileTimeoutMs }) {
  return new Promise((finish) => {
    const scratch = mkdtempSync(join(tmpdir(), "vorne-e2e-file-"));
    const home = join(scratch, "home");
    const runtime = join(scratch, "runtime");
    const temporary = join(scratch, "tmp");
    for (const folder of [
      join(home, ".config"),
      join(home, ".local/share"),
      join(home, ".cache"),
      runtime,
      temporary,
    ]) {
      mkdirSync(folder, { recursive: true, mode: 0o700 });
    }
    const env = {
      ...process.env,
      HOME: home,
      XDG_CONFIG_HOME: join(home, ".config"),
      XDG_DATA_HOME: join(home, ".local/share"),
      XDG_CACHE_HOME: join(home, ".cache"),
      XDG_RUNTIME_DIR: runtime,
      TMPDIR: temporary,
    };
    const began = performance.now();
    let output = "";
    let ended = false;
    const done = async (status, note = "") => {
      if (ended) return;
      ended = true;
      clearTimeout(limit);
      await release?.();
      rmSync(scratch, {
        recursive: true,
        force: true,
        maxRetries: 5,
        retryDelay: 200,
      });
      finish({
        file,
        status,
        output: output + note,
        seconds: (performance.now() - began) / 1000,
        ...counts(output),
      });
    };
    let release;
    let child;
    const limit = setTimeout(() => {
      // The whole group: node, the application, its driver and web processes.
      if (child) process.kill(-child.pid, "SIGKILL");
      done(
        1,
        `\n${relative(repoRoot, file)}: stopped after ${fileTimeoutMs / 60000} minutes\n`,
      );
    }, fileTimeoutMs);
    Promise.resolve(prepare ? prepare(env) : { command: [] })
      .then(({ command = [], release: free } = {}) => {
        release = free;
        if (ended) return release?.();
        const args = [
          ...command,
          process.execPath,
          "--test",
          "--test-reporter=spec",
          "--test-timeout=600000",
          file,
        ];
        child = spawn(args[0], args.slice(1), {
          cwd: repoRoot,
          env,
          detached: true,
          stdio: ["ignore", "pipe", "pipe"],
        });
        child.stdout.on("data", (chunk) => (output += chunk));
        child.stderr.on("data", (chunk) => (output += chunk));
        child.once("error", (error) => done(1, `\n${error.message}\n`));
        child.once("close", (code, signal) =>
          done(code ?? 1, signal ? `\nended by ${signal}\n` : ""),
        );
      })
      .catch((error) =>
        done(1, `\ncould not prepare the run: ${error.message}\n`),
      );
  });
}

// `prepare(env)` may start something the file needs (a display) and set it in `env`; it resolves with
// a command to put in front of node's and a `release` to call when the file has ended.
export async function runTestFiles({
  folder,
  name,
  prepare,
  jobs = defaultJobs(),
  fileTimeoutMs = 20 * 60 * 1000,
}) {
  const directory = resolve(repoRoot, folder);
  const found = readdirSync(directory)
    .filter((entry) => entry.endsWith(".test.mjs"))
    .map((entry) => join(directory, entry));
  const only = process.argv.slice(2).map((path) => resolve(path));
  const files =
    only.length > 0 ? found.filter((file) => only.includes(file)) : found;
  const timingsFile = resolve(repoRoot, "test-results", `${name}-timings.json`);
  const timings = readTimings(timingsFile);
  const queue = inRunOrder(
    files,
    Object.fromEntries(
      Object.entries(timings).map(([file, s]) => [join(repoRoot, file), s]),
    ),
  );
  const began = performance.now();
  console.log(
    `${name}: ${files.length} files, ${Math.min(jobs, files.length)} at a time`,
  );

  const results = [];
  const worker = async () => {
    for (let file = queue.shift(); file; file = queue.shift()) {
      const result = await runOne(file, { prepare, fileTimeoutMs });
      results.push(result);
      const shown = relative(repoRoot, result.file);
      const tests = Number.isNaN(result.tests) ? "" : `${result.tests} tests, `;
      if (result.status === 0) {
        console.log(`ok    ${shown}  (${tests}${result.seconds.toFixed(1)} s)`);
      } else {
        const failed = Number.isNaN(result.failed)
          ? ""
          : `${result.failed} failed, `;
        console.log(
          `FAIL  ${shown}  (${tests}${failed}${result.seconds.toFixed(1)} s)\n${result.output.trimEnd()}\n`,
        );
      }
    }
  };
  await Promise.all(Array.from({ length: jobs }, worker));

  mkdirSync(resolve(repoRoot, "test-results"), { recursive: true });
  const measured = Object.fromEntries(
    results.map((result) => [
      relative(repoRoot, result.file),
      Number(result.seconds.toFixed(1)),
    ]),
  );
  // A cache only this runner reads back, kept compact.
  writeFileSync(timingsFile, JSON.stringify({ ...timings, ...measured }));
  const failures = results.filter((result) => result.status !== 0);
  const total = ((performance.now() - began) / 1000).toFixed(1);
  console.log(
    failures.length === 0
      ? `${name}: all ${results.length} files passed in ${total} s`
      : `${name}: ${failures.length} of ${results.length} files failed in ${total} s: ${failures.map((f) => relative(repoRoot, f.file)).join(", ")}`,
  );
  return failures.length === 0 && results.length > 0 ? 0 : 1;
}
