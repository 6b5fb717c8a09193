// Bundles the TypeScript benchmark for Node and runs it.
import { fileURLToPath } from "node:url";
import { runBundled } from "../common/runBundled.mjs";

await runBundled(fileURLToPath(new URL(".", import.meta.url)), "benchmark.ts", {
  name: "notes-navigation",
});
