// Bundles the worker benchmark for Node and runs it: node bench/flow-map/engine.mjs <universe folder> [rounds]
import { fileURLToPath } from "node:url";
import { runBundled } from "../common/runBundled.mjs";

await runBundled(fileURLToPath(new URL(".", import.meta.url)), "engine.ts", {
  name: "flow-map-engine",
});
