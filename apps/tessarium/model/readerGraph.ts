// The relations graph of the reader: one node per published entity, links from wikilinks and from
// canon references shared by one scene.
import type { ReaderEntity } from "./readerEntities";
import type { ReaderStory } from "./readerStories";

export type ReaderGraphLinkKind = "wikilink" | "story";

export interface ReaderGraphNode {
  readonly id: string;
  readonly name: string;
  readonly type: string;
  readonly route: string;
  readonly degree: number;
}

export interface ReaderGraphLink {
  readonly source: string;
  readonly target: string;
  readonly kind: ReaderGraphLinkKind;
}

export interface ReaderGraph {
  readonly nodes: readonly ReaderGraphNode[];
  readonly links: readonly ReaderGraphLink[];
}

export function buildReaderGraph(site: {
  readonly entities: readonly ReaderEntity[];
  readonly stories: readonly ReaderStory[];
}): ReaderGraph {
  const degrees = new Map<string, number>(
    site.entities.map((entity) => [entity.id, 0]),
  );
  const seen = new Set<string>();
  const links: ReaderGraphLink[] = [];
  const add = (source: string, target: string, kind: ReaderGraphLinkKind) => {
    if (source === target || !degrees.has(source) || !degrees.has(target))
      return;
    const key = `${kind}|${[source, target].sort().join("|")}`;
    if (seen.has(key)) return;
    seen.add(key);
    links.push({ source, target, kind });
    degrees.set(source, (degrees.get(source) ?? 0) + 1);
    degrees.set(target, (degrees.get(target) ?? 0) + 1);
  };
  for (const entity of site.entities) {
    for (const linked of entity.linkedIds) add(entity.id, linked, "wikilink");
  }
  for (const story of site.stories) {
    for (const sequence of story.sequences) {
      for (const scene of sequence.events) {
        const refs = scene.canonRefs;
        for (let first = 0; first < refs.length; first += 1) {
          for (let second = first + 1; second < refs.length; second += 1)
            add(refs[first], refs[second], "story");
        }
      }
    }
  }
  const nodes = site.entities.map((entity) => ({
    id: entity.id,
    name: entity.name,
    type: entity.type,
    route: entity.route,
    degree: degrees.get(entity.id) ?? 0,
  }));
  return { nodes, links };
}
