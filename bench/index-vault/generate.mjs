// Writes a benchmark universe: 10,000 notes of about 4 KiB in nested folders, some images and the
// universe's data folder. The same seed always gives the same bytes.
//
//   node bench/index-vault/generate.mjs [folder] [--notes N] [--images N] [--docs]
//
// --docs writes a documentation-style vault instead (2,300 notes by default; `--docs --notes 6000` for
// the opening benchmark): many folders up to five deep, names with accents and other scripts (70 % of
// the notes carry text beyond Latin-1), front matter with nested mappings and block lists, notes from a
// few hundred bytes to 30 KiB of plain prose, lists, tables and code blocks, with fewer escapes than the
// default universe.
//
// The folder (default: "vorne-index-vault-bench" in the temporary folder) is replaced when it is
// empty or an earlier benchmark universe; any other folder is left alone.
import {
  existsSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const args = process.argv.slice(2);
const docsFlag = args.indexOf("--docs");
const docs = docsFlag >= 0 && args.splice(docsFlag, 1).length > 0;
const notesFlag = args.indexOf("--notes");
const noteCount =
  notesFlag >= 0 ? Number(args.splice(notesFlag, 2)[1]) : docs ? 2300 : 10000;
const imagesFlag = args.indexOf("--images");
const imageCount =
  imagesFlag >= 0 ? Number(args.splice(imagesFlag, 2)[1]) : 200;
const root = resolve(
  args[0] ??
    join(tmpdir(), docs ? "vorne-index-vault-docs" : "vorne-index-vault-bench"),
);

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
  "river",
  "stone",
  "ember",
  "harbor",
  "lantern",
  "oath",
  "winter",
  "archive",
  "council",
  "ash",
  "tide",
  "crown",
  "market",
  "bridge",
  "vigil",
  "hollow",
  "forge",
  "salt",
  "orchard",
  "signal",
  "Ærwyn",
  "Śrīvel",
  "café",
  "naïve",
  "Zürich-born",
  "fjörd",
  "—",
  "“quoted”",
  '"echo"',
  "C:\\path",
  "tab\tstop",
  "🜂",
  "🗺️",
  "東門",
  "Ωmega",
];
const types = ["character", "location", "item", "concept"];
const regions = 10;
const areasPerRegion = 10;
const kinds = ["people", "places"];
const notesPerFolder = Math.ceil(
  noteCount / (regions * areasPerRegion * kinds.length),
);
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
    if (next() < 0.15)
      body += `## ${pick(words)}\n\n- ${sentence()}\n- ${sentence()}\n\n`;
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
const earlier =
  existsSync(profile) &&
  readFileSync(profile, "utf8").includes('"Bench Realm"');
if (existsSync(root) && readdirSync(root).length > 0 && !earlier) {
  console.error(
    `${root} is not empty and holds no benchmark universe; choose another folder`,
  );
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
writeFileSync(
  join(root, "Bench Realm.md"),
  '---\nid: bench-realm\ntype: universe\nname: "Bench Realm"\n---\n\n# Bench Realm\n',
);

// Documentation: sections, chapters and topics with names in several scripts.
const docWords = [
  "the",
  "a",
  "of",
  "configuration",
  "server",
  "request",
  "returns",
  "value",
  "option",
  "default",
  "file",
  "install",
  "user",
  "build",
  "run",
  "see",
  "also",
  "when",
  "with",
  "error",
  "path",
  "module",
  "set",
  "référence",
  "übersicht",
  "guía",
  "configuración",
  "設定",
  "導入",
  "Überblick",
  "données",
  "naïve",
];
const sectionNames = [
  "Guides",
  "Référence",
  "Übersicht",
  "教程",
  "API",
  "Tutoriels",
  "Año Nuevo",
  "Ops & Déploiement",
];
const wideWords = [
  "руководство",
  "установка",
  "設定ファイル",
  "サーバー",
  "서버",
  "설치",
  "οδηγός",
  "ρύθμιση",
  "مرجع",
  "配置",
];
const latinWords = docWords.filter((word) => /^[\u0000-\u00ff]+$/.test(word));
const latinSections = sectionNames.filter((name) =>
  /^[\u0000-\u00ff]+$/.test(name),
);
const authors = ["Ada", "Grace", "Mina", "김민준", "Алексей", "佐藤", "Σοφία"];
const latinAuthors = authors.slice(0, 3);
// Front matter as documentation sites write it: nested mappings, block lists at and under the top.
function docFrontMatter(title, id, wide) {
  const words = wide ? docWords : latinWords;
  return [
    "---",
    `title: ${JSON.stringify(title)}`,
    `id: doc-${id}`,
    "type: guide",
    `name: ${title}`,
    `status: ${pick(["draft", "published", "review"])}`,
    "sidebar:",
    `  label: ${title.split(" ").slice(0, 2).join(" ")}`,
    `  order: ${Math.floor(next() * 40)}`,
    ...(next() < 0.3
      ? [
          "  badge:",
          `    text: ${pick(wide ? ["New", "新"] : ["New", "Beta", "Nuevo"])}`,
          "    variant: tip",
        ]
      : []),
    "tags:",
    "  - docs",
    `  - ${pick(words)}`,
    "authors:",
    `- ${pick(wide ? authors : latinAuthors)}`,
    `- ${pick(wide ? authors : latinAuthors)}`,
    "related:",
    "  see:",
    `    - ${pick(words)} ${Math.floor(next() * 99)}`,
    `    - ${pick(wide ? wideWords : latinWords)}`,
    `updated: 2024-0${1 + Math.floor(next() * 9)}-1${Math.floor(next() * 10)}`,
    "---",
    "",
  ].join("\n");
}
function docText(title, id, wide) {
  const words = wide ? [...docWords, ...wideWords] : latinWords;
  const sections = wide ? sectionNames : latinSections;
  const parts = [`${docFrontMatter(title, id, wide)}\n# ${title}\n\n`];
  const target = next() < 0.1 ? 10000 + next() * 20000 : 400 + next() * 3500;
  let size = 0;
  while (size < target) {
    const roll = next();
    let block;
    if (roll < 0.6) {
      const length = 20 + Math.floor(next() * 60);
      block = Array.from({ length }, () => pick(words)).join(" ") + ".\n\n";
    } else if (roll < 0.75) {
      block =
        "```sh\nvorne --config ~/.config/app.toml run --port 8080\n```\n\n";
    } else if (roll < 0.9) {
      block = `- ${pick(words)} ${pick(words)}\n- [[${pick(sections)}]]\n- ${pick(words)}\n\n`;
    } else {
      block = `| option | default |\n| --- | --- |\n| ${pick(words)} | \`${pick(words)}\` |\n\n`;
    }
    parts.push(block);
    size += Buffer.byteLength(block);
  }
  return parts.join("");
}

let written = 0;
let images = 0;
let bytes = 0;
if (docs) {
  // Folders up to five deep under the sections, a few notes in each.
  while (written < noteCount) {
    const depth = 1 + Math.floor(next() * 5);
    const folders = [pick(sectionNames)];
    for (let level = 1; level < depth; level++)
      folders.push(`${pick(docWords)} ${Math.floor(next() * 12)}`);
    const folder = join(root, ...folders);
    mkdirSync(folder, { recursive: true });
    const count = 1 + Math.floor(next() * 8);
    for (let i = 0; i < count && written < noteCount; i++) {
      // Seven notes in ten are named (and written) with text beyond Latin-1.
      const wide = next() < 0.7;
      const title = `${pick(wide ? wideWords : latinWords)} ${pick(latinWords)} ${written}`;
      const text = docText(title, written, wide);
      writeFileSync(join(folder, `${title}.md`), text);
      bytes += Buffer.byteLength(text);
      written++;
    }
  }
}
for (
  let region = 0;
  region < regions && written < noteCount && !docs;
  region++
) {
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
        const text = noteText(
          written,
          kind === "people" ? "character" : pick(types),
        );
        writeFileSync(join(folder, `note-${written}.md`), text);
        bytes += Buffer.byteLength(text);
        written++;
      }
    }
  }
}
console.log(
  `${root}: ${written} notes (${(bytes / 1048576).toFixed(1)} MiB), ${images} images`,
);
