// Bundles the TypeScript benchmark for Node and runs it; jsdom stays outside the bundle.
import { fileURLToPath } from "node:url";
import { runBundled } from "../common/runBundled.mjs";

await runBundled(fileURLToPath(new URL(".", import.meta.url)), "benchmark.ts", {
  name: "reader-site",
  external: ["jsdom"],
});
