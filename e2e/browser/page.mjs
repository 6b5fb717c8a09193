// Serves the built page on loopback (with the page's route fallback) and opens it in Debian's
// chromium through playwright-core.
import { chromium } from "playwright-core";
import { after, before } from "node:test";
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { mkdirSync } from "node:fs";
import { extname, join, normalize, resolve } from "node:path";

export const repoRoot = resolve(import.meta.dirname, "../..");
export const artifacts = resolve(repoRoot, "test-results/browser");
const builtDist = resolve(repoRoot, "apps/suite/dist");

const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".png": "image/png", ".svg": "image/svg+xml" };

// `dist`: another build of the page (a test may build one with its own settings).
export async function servePage({ dist = builtDist } = {}) {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname)).replace(/^(\.\.[/\\])+/, "");
    for (const candidate of [path, `${path}.html`, join(path, "index.html"), "/index.html"]) {
      try {
        const body = await readFile(join(dist, candidate));
        response.setHeader("content-type", types[extname(candidate)] ?? "application/octet-stream");
        response.end(body);
        return;
      } catch {
        // try the next form of the path
      }
    }
    response.statusCode = 404;
    response.end();
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return { url: `http://127.0.0.1:${server.address().port}`, close: () => new Promise((done) => server.close(done)) };
}

// Every wait of a page (locators, waitForFunction) is only a guard against waiting for ever: with
// several test files and layers running at once a busy machine may take many times an idle one's time.
export const WAIT_GUARD_MS = 120_000;

export async function openBrowser() {
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
  // A page of its own context (`browser.newPage()`) is made through `newContext` too.
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (options) => {
    const context = await newContext(options);
    context.setDefaultTimeout(WAIT_GUARD_MS);
    return context;
  };
  return browser;
}

export async function screenshot(page, name) {
  mkdirSync(artifacts, { recursive: true });
  await page.screenshot({ path: join(artifacts, `${name}.png`) });
}

// For a test file: the built page served and a browser open from `before` to `after`; the returned
// record holds both once `before` has run.
export function servedPageAndBrowser() {
  const session = { server: null, browser: null };
  before(async () => {
    session.server = await servePage();
    session.browser = await openBrowser();
  });
  after(async () => {
    await session.browser?.close();
    await session.server?.close();
  });
  return session;
}

// A blank page on loopback (a secure context, so the origin-private file system is there) for tests that drive a
// bundled module instead of the built page.
export async function serveBlankPage(title = "test") {
  const server = createServer((_request, response) => {
    response.setHeader("content-type", "text/html");
    response.end(`<!doctype html><title>${title}</title>`);
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((done) => server.close(done)) };
}

// A TypeScript entry bundled in memory as one script that sets `window[name]`, for `page.addScriptTag`.
export async function bundleForPage(entry, name) {
  const { build } = await import("vite");
  const result = await build({
    configFile: false,
    logLevel: "silent",
    build: { write: false, minify: false, lib: { entry: resolve(repoRoot, entry), formats: ["iife"], name } },
  });
  const [output] = Array.isArray(result) ? result : [result];
  return output.output[0].code;
}

// An init script for `page.addInitScript(answerPickerWithFolder, { name, files })`: the folder picker answers
// with a folder of the browser's private file system, made afresh with the given files (path to text).
export function answerPickerWithFolder({ name, files }) {
  window.showDirectoryPicker = async () => {
    const root = await navigator.storage.getDirectory();
    await root.removeEntry(name, { recursive: true }).catch(() => {});
    const universe = await root.getDirectoryHandle(name, { create: true });
    for (const [path, text] of Object.entries(files)) {
      const segments = path.split("/");
      let folder = universe;
      for (const segment of segments.slice(0, -1)) folder = await folder.getDirectoryHandle(segment, { create: true });
      const writable = await (await folder.getFileHandle(segments.at(-1), { create: true })).createWritable();
      await writable.write(text);
      await writable.close();
    }
    return universe;
  };
}
