// Writes the editor benchmark's note: about 1 MB in 20,000 lines of headings, paragraphs with links
// and wikilinks, bullet and task lists, and tables, in a fixed pattern (no randomness).
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

export function benchmarkNote(lines = 20000) {
  const out = [];
  let section = 0;
  while (out.length < lines) {
    section += 1;
    out.push(`## Section ${section}: the **ash** roads`, "");
    for (let p = 0; p < 6; p += 1)
      out.push(
        `The keepers of gate ${section}.${p} write to [[Kela]] and read [the ledger](https://example.com/ledger/${section}/${p}) before the tide turns *twice* again.`,
      );
    out.push("");
    for (let i = 0; i < 6; i += 1) out.push(`- item ${i} of the ${section} list with \`code\` and **bold**`);
    for (let i = 0; i < 3; i += 1) out.push(`- [${i === 1 ? "x" : " "}] task ${i} for [[Harbor|the harbor]]`);
    out.push("", "| Name | Place | Year |", "| --- | :---: | ---: |");
    for (let r = 0; r < 6; r += 1) out.push(`| keeper ${section}-${r} | gate ${r} | ${1200 + r} |`);
    out.push("", `> A quote from section ${section}, kept for the archive.`, "");
  }
  return out.slice(0, lines).join("\n") + "\n";
}

export function writeUniverse(folder) {
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, "big.md"), benchmarkNote());
  writeFileSync(join(folder, "Kela.md"), "---\nid: kela\nname: Kela\n---\n\nKela keeps the gate.\n");
  writeFileSync(join(folder, "Harbor.md"), "# Harbor\n");
  // A universe already set up: a new one opens its first-setup dialog over the editor.
  mkdirSync(join(folder, ".orvanel"), { recursive: true });
  writeFileSync(join(folder, ".orvanel/universe.json"), `${JSON.stringify({ name: "Editor Bench" }, null, 2)}\n`);
}

if (process.argv[1] === import.meta.filename) {
  const folder = process.argv[2];
  if (!folder) {
    console.error("usage: generate.mjs <folder>");
    process.exit(2);
  }
  writeUniverse(folder);
}
