// Packs the page's build output into a C++ table: every file Brotli-compressed, sorted by URL path
// so the host can find a file by binary search. Usage: node pack-page.mjs <dist folder> <output.cpp>
import { brotliCompressSync, constants } from "node:zlib";
import { readdirSync, readFileSync, writeFileSync, statSync, mkdirSync } from "node:fs";
import { join, relative, sep, dirname } from "node:path";

const [distFolder, outputFile] = process.argv.slice(2);
if (!distFolder || !outputFile) {
  console.error("usage: node pack-page.mjs <dist folder> <output.cpp>");
  process.exit(2);
}

function listFiles(folder) {
  return readdirSync(folder).flatMap((name) => {
    const full = join(folder, name);
    return statSync(full).isDirectory() ? listFiles(full) : [full];
  });
}

const files = listFiles(distFolder)
  .map((full) => ({ full, urlPath: "/" + relative(distFolder, full).split(sep).join("/") }))
  .sort((a, b) => (a.urlPath < b.urlPath ? -1 : a.urlPath > b.urlPath ? 1 : 0));

let out = '#include "bridge/page_files.hpp"\n\nnamespace {\n\n';
const rows = [];
files.forEach(({ full, urlPath }, index) => {
  const raw = readFileSync(full);
  const packed = brotliCompressSync(raw, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: raw.length },
  });
  out += `const unsigned char kFile${index}[] = {`;
  for (let i = 0; i < packed.length; i++) {
    if (i % 24 === 0) out += "\n";
    out += packed[i] + ",";
  }
  out += "\n};\n";
  rows.push(`    {${JSON.stringify(urlPath)}, kFile${index}, sizeof kFile${index}, ${raw.length}u},`);
});
out += "\nconst vorne::bridge::PageFile kPageFiles[] = {\n" + rows.join("\n") + "\n};\n\n}  // namespace\n\n";
out += "namespace vorne::bridge {\n\nstd::span<const PageFile> embedded_page_files() { return kPageFiles; }\n\n}  // namespace vorne::bridge\n";

mkdirSync(dirname(outputFile), { recursive: true });
writeFileSync(outputFile, out);
console.log(`packed ${files.length} page files into ${relative(process.cwd(), outputFile)}`);
