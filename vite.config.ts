import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { readdirSync, readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

const repoRoot = fileURLToPath(new URL(".", import.meta.url));

// Each isolated test file starts a worker process of its own, and on a loaded machine every such start
// risks Vitest's fixed start timeout. So the files that mock no module share their workers: the page
// tests one document per worker (setting one up costs far more than most page tests), each file
// starting from an empty page; the other tests a plain worker, each file starting with real timers and
// no spies or stubs left from the file before. Files that mock modules keep their own module registry.
const testFiles = readdirSync(`${repoRoot}/apps`, {
  recursive: true,
  encoding: "utf8",
})
  .filter(
    (file) => /\.test\.tsx?$/.test(file) && !file.includes("node_modules"),
  )
  .map((file) => `apps/${file}`);
const kindOf = (file: string) => {
  const text = readFileSync(`${repoRoot}/${file}`, "utf8");
  if (/\bvi\.(do)?[mM]ock\(/.test(text)) return "isolated";
  return text.includes("@vitest-environment jsdom")
    ? "shared-document"
    : "shared-worker";
};
const kinds = new Map(testFiles.map((file) => [file, kindOf(file)]));
const filesOf = (kind: string) =>
  testFiles.filter((file) => kinds.get(file) === kind);

// The page lives in apps/suite/web; its build output apps/suite/dist is packed into the executable.
export default defineConfig({
  root: "apps/suite/web",
  base: "/",
  plugins: [react(), tailwindcss()],
  server: {
    host: "127.0.0.1",
    port: 5180,
    strictPort: true,
    fs: { allow: [repoRoot] },
  },
  build: { outDir: "../dist", emptyOutDir: true, chunkSizeWarningLimit: 2000 },
  test: {
    root: repoRoot,
    environment: "node",
    // Only guards against a test or hook that never ends: component tests render real React trees, and
    // a shared two-core machine running the other layers beside them may take many times an idle one's time.
    testTimeout: 120_000,
    hookTimeout: 120_000,
    projects: [
      {
        extends: true,
        test: {
          name: "shared-document",
          include: filesOf("shared-document"),
          isolate: false,
          setupFiles: [
            "apps/suite/web/testing/freshGlobals.ts",
            "apps/suite/web/testing/freshDocument.ts",
          ],
        },
      },
      {
        extends: true,
        test: {
          name: "shared-worker",
          include: filesOf("shared-worker"),
          isolate: false,
          setupFiles: ["apps/suite/web/testing/freshGlobals.ts"],
        },
      },
      {
        extends: true,
        test: {
          name: "isolated",
          include: filesOf("isolated"),
        },
      },
    ],
  },
});
