// Runs the browser end-to-end files against the built page, several at once. Files named on the
// command line run alone.
import { existsSync } from "node:fs";
import { resolve } from "node:path";
import { repoRoot } from "./page.mjs";
import { runTestFiles } from "../runFiles.mjs";

if (!existsSync(resolve(repoRoot, "apps/suite/dist/index.html"))) {
  console.error("browser tests: the page is not built; build first");
  process.exit(1);
}
process.exit(await runTestFiles({ folder: "e2e/browser", name: "browser" }));
