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
    // Component tests render real React trees; a loaded two-core machine needs more than the default 5 s.
    testTimeout: 30_000,
  },
});
