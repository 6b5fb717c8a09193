// Bundles the TypeScript benchmark for Node and runs it; an argument names a universe folder to time as well.
import { fileURLToPath } from "node:url";
import { runBundled } from "../common/runBundled.mjs";

await runBundled(fileURLToPath(new URL(".", import.meta.url)), "benchmark.ts", {
  name: "notes-index",
});
