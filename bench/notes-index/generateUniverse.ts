// A generated universe snapshot for benchmarks: notes with 8-12 front-matter properties and 5-20 wikilinks each,
// spread over folders of 100 notes, deterministic for a given seed.
import type { VaultFile, VaultReadResult } from "../../apps/universe/vaultSnapshot";

export interface GeneratedUniverseOptions {
  readonly noteCount: number;
  readonly seed?: number;
  readonly rootPath?: string;
  /** Share of wikilinks that point nowhere (default 0.02). */
  readonly brokenLinkShare?: number;
}

const types = ["character", "location", "organization", "event", "concept", "item", "world", "scene"];
const statuses = ["draft", "in-progress", "review", "published", "archived"];
const extraKeys = ["species", "era", "region", "allegiance", "birthYear", "motto", "rank", "origin"];
const words = ["amber", "basalt", "cinder", "dusk", "ember", "fjord", "gale", "harrow", "iris", "jade", "kestrel"];

function random(seed: number): () => number {
  let state = seed >>> 0 || 1;
  return () => {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    return (state >>> 0) / 4294967296;
  };
}

const noteName = (index: number): string => `Note ${index.toString().padStart(6, "0")}`;

export function generateUniverse(options: GeneratedUniverseOptions): VaultReadResult {
  const { noteCount, seed = 7, rootPath = "/bench/Generated", brokenLinkShare = 0.02 } = options;
  const next = random(seed);
  const pick = <T>(items: readonly T[]): T => items[Math.floor(next() * items.length)];
  const between = (low: number, high: number): number => low + Math.floor(next() * (high - low + 1));

  const files: VaultFile[] = [];
  const directories = new Set<string>();
  for (let index = 0; index < noteCount; index += 1) {
    const folder = `Folder ${Math.floor(index / 100)
      .toString()
      .padStart(4, "0")}`;
    directories.add(folder);
    const relativePath = `${folder}/${noteName(index)}.md`;
    // Six base keys plus two to six custom ones: 8-12 properties.
    const lines = [
      `id: note-${index}`,
      `type: ${pick(types)}`,
      `name: ${noteName(index)}`,
      `status: ${pick(statuses)}`,
      `tags: [${pick(words)}, ${pick(words)}/${pick(words)}]`,
      `aliases: [Alias ${index}]`,
    ];
    const extras = between(2, 6);
    for (let extra = 0; extra < extras; extra += 1)
      lines.push(`${extraKeys[extra]}: ${pick(words)} ${between(1, 999)}`);
    const links: string[] = [];
    const linkCount = between(5, 20);
    for (let link = 0; link < linkCount; link += 1) {
      const target = between(0, noteCount - 1);
      const style = next();
      if (next() < brokenLinkShare) links.push(`[[Missing ${target}]]`);
      else if (style < 0.4) links.push(`[[${noteName(target)}]]`);
      else if (style < 0.6) links.push(`[[note-${target}|the note]]`);
      else if (style < 0.8) links.push(`[[alias ${target}#Section]]`);
      else links.push(`[[${noteName(target).toUpperCase()}]]`);
    }
    const body = `# ${noteName(index)}\n\nThe ${pick(words)} of ${pick(words)} meets ${links.join(", ")}.\n\nMore ${pick(words)} text follows here.\n`;
    files.push({
      relativePath,
      absolutePath: `${rootPath}/${relativePath}`,
      content: `---\n${lines.join("\n")}\n---\n${body}`,
      binary: false,
      modifiedMs: 1_700_000_000_000 + index,
    });
  }
  files.sort((left, right) => (left.relativePath < right.relativePath ? -1 : 1));
  return { rootPath, files, directories: [...directories].sort(), errors: [] };
}
