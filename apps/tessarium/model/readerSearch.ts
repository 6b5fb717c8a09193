// What the reader's search box finds: entities and scenes whose name and type hold the query.
import type { ReaderSite } from "./readerSite";

export interface ReaderSearchCandidate {
  readonly name: string;
  readonly type: string;
  readonly route: string;
}

export const maxSearchResults = 8;

export function searchCandidates(
  site: Pick<ReaderSite, "entities" | "stories">,
): ReaderSearchCandidate[] {
  const entities = site.entities.map((entity) => ({
    name: entity.name,
    type: entity.type,
    route: entity.route,
  }));
  const scenes = site.stories.flatMap((story) =>
    story.sequences.flatMap((sequence) =>
      sequence.events.map((scene) => ({
        name: scene.name,
        type: story.name,
        route: scene.route,
      })),
    ),
  );
  return [...entities, ...scenes];
}

export function searchReader(
  candidates: readonly ReaderSearchCandidate[],
  input: string,
): ReaderSearchCandidate[] {
  const query = input.trim().toLowerCase();
  if (query === "") return [];
  const results: ReaderSearchCandidate[] = [];
  for (const candidate of candidates) {
    if (`${candidate.name} ${candidate.type}`.toLowerCase().includes(query))
      results.push(candidate);
    if (results.length === maxSearchResults) break;
  }
  return results;
}
