import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { fileURLToPath } from "node:url";

const repoRoot = fileURLToPath(new URL(".", import.meta.url));

// The page lives in apps/suite/web; its build output apps/suite/dist is packed into the executable.
export default defineConfig({
  root: "apps/suite/web",
  base: "/",
  plugins: [react(), tailwindcss()],
  server: { host: "127.0.0.1", port: 5180, strictPort: true, fs: { allow: [repoRoot] } },
  build: { outDir: "../dist", emptyOutDir: true, chunkSizeWarningLimit: 2000 },
  test: {
    root: repoRoot,
    include: ["apps/**/*.test.{ts,tsx}"],
    environment: "node",
    // Only guards against a test or hook that never ends: component tests render real React trees, and
    // a shared two-core machine running the other layers beside them may take many times an idle one's time.
    testTimeout: 120_000,
    hookTimeout: 120_000,
  },
});
