// Writes a benchmark universe: 10,000 notes of about 4 KiB in nested folders, some images and the
// universe's data folder. The same seed always gives the same bytes.
//
//   node bench/index-vault/generate.mjs [folder] [--notes N] [--images N]
//
// The folder (default: "vorne-index-vault-bench" in the temporary folder) is replaced when it is
// empty or an earlier benchmark universe; any other folder is left alone.
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const args = process.argv.slice(2);
const notesFlag = args.indexOf("--notes");
const noteCount = notesFlag >= 0 ? Number(args.splice(notesFlag, 2)[1]) : 10000;
const imagesFlag = args.indexOf("--images");
const imageCount = imagesFlag >= 0 ? Number(args.splice(imagesFlag, 2)[1]) : 200;
const root = resolve(args[0] ?? join(tmpdir(), "vorne-index-vault-bench"));

// Mulberry32: small, seeded, good enough to vary text.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const next = random(20240611);
const pick = (list) => list[Math.floor(next() * list.length)];

// Plain words mostly, with the characters a JSON writer must escape or carry through: quotes,
// backslashes, tabs, accents, dashes and a few characters outside the Basic Multilingual Plane.
const words = [
  "river", "stone", "ember", "harbor", "lantern", "oath", "winter", "archive", "council", "ash",
  "tide", "crown", "market", "bridge", "vigil", "hollow", "forge", "salt", "orchard", "signal",
  "Ærwyn", "Śrīvel", "café", "naïve", "Zürich-born", "fjörd", "—", "“quoted”", "\"echo\"", "C:\\path",
  "tab\tstop", "🜂", "🗺️", "東門", "Ωmega",
];
const types = ["character", "location", "item", "concept"];
const regions = 10;
const areasPerRegion = 10;
const kinds = ["people", "places"];
const notesPerFolder = Math.ceil(noteCount / (regions * areasPerRegion * kinds.length));
const imagesPerArea = Math.ceil(imageCount / (regions * areasPerRegion));

function sentence() {
  const length = 8 + Math.floor(next() * 12);
  const parts = [];
  for (let i = 0; i < length; i++) parts.push(pick(words));
  if (next() < 0.3) parts.push(`[[note-${Math.floor(next() * noteCount)}]]`);
  const text = parts.join(" ");
  return text[0].toUpperCase() + text.slice(1) + ".";
}

function noteText(index, type) {
  const name = `Note ${index} ${pick(words)}`;
  const head = [
    "---",
    `id: note-${index}`,
    `type: ${type}`,
    `name: ${JSON.stringify(name)}`,
    "status: draft",
    `tags: [${pick(words).replace(/[^a-z]/gi, "") || "tag"}, bench]`,
    "aliases: []",
    `related: ["[[note-${(index + 1) % noteCount}]]", "[[note-${(index + 7) % noteCount}]]"]`,
    "---",
    "",
    `# ${name}`,
    "",
    "",
  ].join("\n");
  const target = 3600 + Math.floor(next() * 1000); // about 4 KiB
  let body = "";
  while (Buffer.byteLength(head + body) < target) {
    body += `${sentence()} ${sentence()} ${sentence()}\n\n`;
    if (next() < 0.15) body += `## ${pick(words)}\n\n- ${sentence()}\n- ${sentence()}\n\n`;
  }
  return head + body;
}

// A PNG signature followed by filler: the snapshot lists images without reading them.
function imageBytes() {
  const size = 8192 + Math.floor(next() * 57344);
  const bytes = Buffer.alloc(size);
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]).copy(bytes);
  for (let i = 8; i < size; i++) bytes[i] = Math.floor(next() * 256);
  return bytes;
}

const profile = join(root, ".orvanel/universe.json");
const earlier = existsSync(profile) && readFileSync(profile, "utf8").includes('"Bench Realm"');
if (existsSync(root) && readdirSync(root).length > 0 && !earlier) {
  console.error(`${root} is not empty and holds no benchmark universe; choose another folder`);
  process.exit(1);
}
rmSync(root, { recursive: true, force: true });
mkdirSync(join(root, ".orvanel/templates"), { recursive: true });
writeFileSync(
  join(root, ".orvanel/universe.json"),
  `${JSON.stringify({ name: "Bench Realm", icon: { type: "preset", value: "book" } }, null, 2)}\n`,
);
writeFileSync(
  join(root, ".orvanel/taxonomy.yaml"),
  `specVersion: "0.1"\ntypes:\n${types.map((t) => `  ${t}:\n    label: ${t[0].toUpperCase()}${t.slice(1)}\n`).join("")}`,
);
writeFileSync(
  join(root, ".orvanel/templates/concept.md"),
  '---\nid: {{id}}\ntype: concept\nname: "{{name}}"\nstatus: {{status}}\n---\n\n# {{name}}\n',
);
writeFileSync(join(root, "Bench Realm.md"), "---\nid: bench-realm\ntype: universe\nname: \"Bench Realm\"\n---\n\n# Bench Realm\n");

let written = 0;
let images = 0;
let bytes = 0;
for (let region = 0; region < regions && written < noteCount; region++) {
  for (let area = 0; area < areasPerRegion && written < noteCount; area++) {
    const areaFolder = join(root, `Region ${region}`, `Area ${region}-${area}`);
    mkdirSync(join(areaFolder, "maps"), { recursive: true });
    for (let i = 0; i < imagesPerArea && images < imageCount; i++) {
      writeFileSync(join(areaFolder, "maps", `map-${i}.png`), imageBytes());
      images++;
    }
    for (const kind of kinds) {
      const folder = join(areaFolder, kind);
      mkdirSync(folder, { recursive: true });
      for (let i = 0; i < notesPerFolder && written < noteCount; i++) {
        const text = noteText(written, kind === "people" ? "character" : pick(types));
        writeFileSync(join(folder, `note-${written}.md`), text);
        bytes += Buffer.byteLength(text);
        written++;
      }
    }
  }
}
console.log(`${root}: ${written} notes (${(bytes / 1048576).toFixed(1)} MiB), ${images} images`);
