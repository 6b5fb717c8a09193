/** A Twine 2 SugarCube story imported as a new sequence: one event per passage, its links as one decision. */
import { nodeIds } from "./project";
import type { StoryProject } from "./project";
import { normalizeProject } from "./normalizeProject";
import { scopeKey } from "./lookups";
import { uniqueId } from "./ids";
import { asRecord, type JsonRecord } from "./recordAccess";
import { readTwineStory, twineStoryFormat, type TwinePassage } from "./twineArchive";

export interface TwineLink {
  readonly label: string;
  readonly target: string;
}

function storySlug(name: string): string {
  const slug = name
    .normalize("NFD")
    .replace(/\p{M}/gu, "")
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "");
  return slug === "" ? "twine-story" : slug;
}

function splitLink(inside: string): TwineLink {
  const bar = inside.lastIndexOf("|");
  if (bar !== -1) {
    const label = inside.slice(0, bar).trim();
    const target = inside.slice(bar + 1).trim();
    return { label: label || target, target };
  }
  const right = inside.lastIndexOf("->");
  if (right !== -1) {
    const label = inside.slice(0, right).trim();
    const target = inside.slice(right + 2).trim();
    return { label: label || target, target };
  }
  const left = inside.indexOf("<-");
  if (left !== -1) {
    const target = inside.slice(0, left).trim();
    const label = inside.slice(left + 2).trim();
    return { label: label || target, target };
  }
  return { label: inside, target: inside };
}

/** Every "[[...]]" link of a passage text, media links left out. */
export function twineLinks(text: string): TwineLink[] {
  const links: TwineLink[] = [];
  let from = 0;
  for (;;) {
    const open = text.indexOf("[[", from);
    if (open === -1) break;
    const close = text.indexOf("]]", open + 2);
    if (close === -1) break;
    from = close + 2;
    const inside = text.slice(open + 2, close).split("]")[0].trim();
    if (inside === "" || /^(img|audio|video)\[/i.test(inside)) continue;
    links.push(splitLink(inside));
  }
  return links;
}

function passageEvent(passage: TwinePassage, eventId: string, links: readonly TwineLink[], eventIdOf: Map<string, string>): JsonRecord {
  const decisionId = `twine:decision:${passage.pid}`;
  const outcomes = links.map((link, index) => ({
    id: `twine:outcome:${passage.pid}:${index + 1}`,
    name: link.label,
    visibleText: link.label,
    description: link.target,
  }));
  const final = passage.tags.some((tag) => tag.toLowerCase() === "final") || links.length === 0;
  return {
    id: eventId,
    legacyId: passage.pid,
    name: passage.name,
    type: final ? "final" : "normal",
    text: { format: "sugarcube", content: passage.content },
    decisions: links.length > 0 ? [{ id: decisionId, name: "Choices", type: "dialogue", outcomes }] : [],
    transitions: links.map((link, index) => ({
      id: `twine:transition:${passage.pid}:${index + 1}`,
      from: nodeIds.outcome(eventId, decisionId, outcomes[index].id),
      to: eventIdOf.get(link.target),
      label: link.label,
      order: index,
      mode: "conditional",
      source: "twineSugarCube",
    })),
  };
}

/** Throws the refusal sentence for another story format, a file without story data or without passages. */
export function importTwineStory(html: string, project?: StoryProject): StoryProject {
  const story = readTwineStory(html);
  const { summary } = story;
  if (summary.format !== twineStoryFormat) {
    throw new Error(`This importer currently supports ${twineStoryFormat}; the selected story uses ${summary.format}.`);
  }
  const existing: JsonRecord = project ? { ...(project as unknown as JsonRecord) } : {};
  const slug = storySlug(summary.name);
  const sequenceId = uniqueId(`twine:sequence:${slug}`, (project?.sequences ?? []).map((sequence) => sequence.id));
  const eventIdOf = new Map<string, string>();
  for (const passage of story.passages) {
    if (!eventIdOf.has(passage.name)) eventIdOf.set(passage.name, `${sequenceId}:passage:${passage.pid}`);
  }
  const events = story.passages.map((passage) => {
    const links = twineLinks(passage.content).filter((link) => eventIdOf.has(link.target));
    return passageEvent(passage, `${sequenceId}:passage:${passage.pid}`, links, eventIdOf);
  });
  const start = story.passages.find((passage) => passage.pid === story.startnode) ?? story.passages[0];
  const positions: Record<string, { position: { x: number; y: number } }> = {};
  story.passages.forEach((passage, index) => {
    if (passage.position) positions[String(events[index].id)] = { position: passage.position };
  });
  const scope = { kind: "sequence" as const, id: sequenceId };
  const canvas = asRecord(existing.canvas);
  return normalizeProject({
    ...existing,
    specVersion: "0.1",
    projectId: project?.projectId || `twine:${slug}`,
    name: project?.name || summary.name,
    canonRefs: project?.canonRefs ?? [],
    branches: project?.branches ?? [],
    scripts: project?.scripts ?? [],
    externalFunctions: project?.externalFunctions ?? [],
    sequences: [
      ...(project?.sequences ?? []),
      { id: sequenceId, name: summary.name, entryEventId: `${sequenceId}:passage:${start.pid}`, eventIds: events.map((event) => event.id), branchIds: [] },
    ],
    events: [...(project?.events ?? []), ...events],
    entrySequenceId: project?.entrySequenceId ?? sequenceId,
    canvas: {
      ...canvas,
      activeSequenceId: sequenceId,
      activeScope: scope,
      scopes: { ...asRecord(canvas.scopes), [scopeKey(scope)]: { nodes: positions } },
    },
  });
}
