/** The story as a Twine 2 SugarCube file: one passage per event, options and event transitions as links. */
import type { StoryEvent, StoryProject } from "../project";
import { escapeHtmlText, twineStoryFormat, twineStoryFormatVersion } from "../twineArchive";
import { transitionsFrom } from "./exportShared";
import { entryEventId } from "./runtimePackage";

const FALLBACK_IFID = "00000000-0000-4000-8000-000000000000";

function newIfid(): string {
  const crypto = globalThis.crypto;
  return typeof crypto?.randomUUID === "function" ? crypto.randomUUID().toUpperCase() : FALLBACK_IFID;
}

/** Where the canvas last placed the event, in its sequence's scope or at the sequence level. */
function canvasPosition(project: StoryProject, event: StoryEvent): { x: number; y: number } | undefined {
  const candidates = [
    ...project.sequences
      .filter((sequence) => sequence.eventIds.includes(event.id))
      .map((sequence) => project.canvas.scopes?.[`sequence:${sequence.id}`]?.nodes?.[event.id]),
    project.canvas.nodes?.[event.id],
  ];
  const position = candidates.find((candidate) => candidate?.position !== undefined)?.position;
  return position && Number.isFinite(position.x) && Number.isFinite(position.y) ? position : undefined;
}

function passageBody(project: StoryProject, event: StoryEvent): string {
  const nameOf = (id: string) => project.events.find((candidate) => candidate.id === id)?.name;
  const links: string[] = [];
  for (const decision of event.decisions) {
    for (const outcome of decision.outcomes) {
      const target = event.transitions.find((transition) => transition.from.endsWith(`:${outcome.id}`))?.to;
      const targetName = target !== undefined ? nameOf(target) : undefined;
      if (targetName !== undefined) links.push(`[[${outcome.name}|${targetName}]]`);
    }
  }
  for (const transition of transitionsFrom(event, event.id)) {
    const targetName = nameOf(transition.to);
    if (targetName !== undefined) links.push(`[[${transition.label || targetName}|${targetName}]]`);
  }
  const text = event.text?.content || event.name;
  if (links.length === 0 || links.every((link) => text.includes(link))) return text;
  return text === "" ? links.join("\n") : `${text}\n\n${links.join("\n")}`;
}

export function buildTwineHtml(project: StoryProject, ifid: string = newIfid()): string {
  const name = project.name || project.projectId || "Untitled Brindlewick story";
  const entry = entryEventId(project);
  const startnode = Math.max(1, project.events.findIndex((event) => event.id === entry) + 1);
  const attribute = (key: string, value: string | number) => `${key}="${escapeHtmlText(String(value))}"`;
  const passages = project.events.map((event, index) => {
    const position = canvasPosition(project, event) ?? { x: 100 + (index % 6) * 175, y: 100 + Math.floor(index / 6) * 150 };
    const attributes = [
      attribute("pid", index + 1),
      attribute("name", event.name),
      attribute("tags", event.type === "final" ? "Final" : ""),
      attribute("position", `${position.x},${position.y}`),
      attribute("size", "100,100"),
    ];
    return `<tw-passagedata ${attributes.join(" ")}>${escapeHtmlText(passageBody(project, event))}</tw-passagedata>`;
  });
  const storyAttributes = [
    attribute("name", name),
    attribute("startnode", startnode),
    attribute("creator", "Brindlewick"),
    attribute("creator-version", "0.1"),
    attribute("ifid", ifid),
    attribute("format", twineStoryFormat),
    attribute("format-version", twineStoryFormatVersion),
    attribute("options", ""),
    attribute("zoom", "1"),
    "hidden",
  ];
  return [
    "<!doctype html>\n",
    `<html><head><meta charset="utf-8"><title>${escapeHtmlText(name)}</title></head><body>\n`,
    `<tw-storydata ${storyAttributes.join(" ")}>\n`,
    '<style role="stylesheet" id="twine-user-stylesheet" type="text/twine-css"></style>\n',
    '<script role="script" id="twine-user-script" type="text/twine-javascript"></script>\n',
    passages.join("\n"),
    "\n</tw-storydata>\n</body></html>\n",
  ].join("");
}
