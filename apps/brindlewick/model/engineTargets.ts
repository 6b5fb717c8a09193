/** Engine targets of a story: how its characters map to an engine's speaker ids. Stored as a list; the first is edited. */
import { asRecord } from "./recordAccess";
import type { StoryProject } from "./project";

export interface EngineTarget {
  readonly name: string;
  readonly adapter: string;
  readonly speakerMappings: Readonly<Record<string, string>>;
}

function firstTarget(project: StoryProject): EngineTarget {
  const list = Array.isArray(project.engineTargets)
    ? project.engineTargets
    : [];
  const first = asRecord(list[0]);
  const mappings = Object.fromEntries(
    Object.entries(asRecord(first.speakerMappings)).filter(
      (entry): entry is [string, string] => typeof entry[1] === "string",
    ),
  );
  return {
    ...first,
    name: typeof first.name === "string" ? first.name : "default",
    adapter: typeof first.adapter === "string" ? first.adapter : "default",
    speakerMappings: mappings,
  };
}

export function speakerMappingsOf(
  project: StoryProject,
): Readonly<Record<string, string>> {
  return firstTarget(project).speakerMappings;
}

/** An empty speaker id removes the mapping, so the character's own id is used again. */
export function withSpeakerMapping(
  project: StoryProject,
  characterId: string,
  speakerId: string,
): StoryProject {
  const target = firstTarget(project);
  const speakerMappings = { ...target.speakerMappings };
  if (speakerId === "") delete speakerMappings[characterId];
  else speakerMappings[characterId] = speakerId;
  const rest = Array.isArray(project.engineTargets)
    ? project.engineTargets.slice(1)
    : [];
  return {
    ...project,
    engineTargets: [{ ...target, speakerMappings }, ...rest],
  };
}

/** Characters named by script blocks (character, else speaker), each once, in first-use order. */
export function scriptCharacters(project: StoryProject): string[] {
  const ids = new Set<string>();
  for (const document of project.scriptDocuments)
    for (const block of document.blocks) {
      const id = block.characterRef ?? block.speakerRef;
      if (id) ids.add(id);
    }
  return [...ids];
}
