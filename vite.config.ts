import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { readdirSync, readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

const repoRoot = fileURLToPath(new URL(".", import.meta.url));

// Setting up a page document costs far more than most page tests, so the page tests that mock no module
// share one document per worker, each file starting from an empty page; files that mock modules keep
// their own module registry and document.
const testFiles = readdirSync(`${repoRoot}/apps`, {
  recursive: true,
  encoding: "utf8",
})
  .filter(
    (file) => /\.test\.tsx?$/.test(file) && !file.includes("node_modules"),
  )
  .map((file) => `apps/${file}`);
const sharedDocumentFiles = testFiles.filter((file) => {
  const text = readFileSync(`${repoRoot}/${file}`, "utf8");
  return (
    text.includes("@vitest-environment jsdom") &&
    !/\bvi\.(do)?[mM]ock\(/.test(text)
  );
});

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
          include: sharedDocumentFiles,
          isolate: false,
          setupFiles: ["apps/suite/web/testing/freshDocument.ts"],
        },
      },
      {
        extends: true,
        test: {
          name: "isolated",
          include: testFiles.filter(
            (file) => !sharedDocumentFiles.includes(file),
          ),
        },
      },
    ],
  },
});
