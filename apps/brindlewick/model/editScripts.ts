/** Edit operations on script documents and their blocks, the texts that beats point at. */
import { refuse, type ProjectEditResult } from "./editResult";
import { idSlug, uniqueId } from "./ids";
import { scriptTextKey } from "./localisation";
import type { BlockRef, ScriptBlock, ScriptDocument, StoryProject } from "./project";

export interface Speaker {
  readonly characterRef?: string;
  readonly characterVariantId?: string;
}

export function newScriptBlock(document: ScriptDocument, kind: ScriptBlock["kind"], speaker?: Speaker): ScriptBlock {
  const id = uniqueId(`block:${kind}`, document.blocks.map((block) => block.id));
  return {
    id,
    kind,
    textKey: scriptTextKey(document.id, { id }),
    content: "",
    ...(kind === "speech" && speaker?.characterRef ? { characterRef: speaker.characterRef } : {}),
    ...(kind === "speech" && speaker?.characterVariantId && speaker.characterVariantId !== "base"
      ? { characterVariantId: speaker.characterVariantId }
      : {}),
  };
}

/** Adds a block to a document, creating the document when it does not exist yet. */
export function addScriptBlock(
  project: StoryProject,
  documentId: string,
  documentName: string,
  kind: ScriptBlock["kind"],
  speaker?: Speaker,
): { project: StoryProject; blockRef: BlockRef } {
  const existing = project.scriptDocuments.find((document) => document.id === documentId);
  const document: ScriptDocument = existing ?? { id: documentId, name: documentName, format: "vorne-script", blocks: [] };
  const block = newScriptBlock(document, kind, speaker);
  const updated = { ...document, blocks: [...document.blocks, block] };
  const scriptDocuments = existing
    ? project.scriptDocuments.map((candidate) => (candidate.id === documentId ? updated : candidate))
    : [...project.scriptDocuments, updated];
  return { project: { ...project, scriptDocuments }, blockRef: { scriptId: documentId, blockId: block.id } };
}

function isReferenced(project: StoryProject, ref: BlockRef): boolean {
  return project.events.some(
    (event) =>
      event.dialogueBeats.some((beat) => beat.blockRef?.scriptId === ref.scriptId && beat.blockRef?.blockId === ref.blockId) ||
      event.dialogues.some((dialogue) =>
        dialogue.beats.some((beat) => beat.blockRef?.scriptId === ref.scriptId && beat.blockRef?.blockId === ref.blockId),
      ),
  );
}

/** Removes a beat's block once no beat points at it any more; a block another beat still reads stays. */
export function dropBlockIfUnused(project: StoryProject, ref: BlockRef | undefined): StoryProject {
  if (!ref || isReferenced(project, ref)) return project;
  const document = project.scriptDocuments.find((candidate) => candidate.id === ref.scriptId);
  if (!document || !document.blocks.some((block) => block.id === ref.blockId)) return project;
  return {
    ...project,
    scriptDocuments: project.scriptDocuments.map((candidate) =>
      candidate.id === ref.scriptId ? { ...candidate, blocks: candidate.blocks.filter((block) => block.id !== ref.blockId) } : candidate,
    ),
  };
}

export function createScriptDocument(project: StoryProject, name = "New Script"): ProjectEditResult {
  const id = uniqueId(`script:${idSlug(name) || "script"}`, project.scriptDocuments.map((document) => document.id));
  const document: ScriptDocument = { id, name, format: "vorne-script", blocks: [] };
  return { project: { ...project, scriptDocuments: [...project.scriptDocuments, document] }, message: `Created script "${name}".` };
}

export function updateScriptDocument(project: StoryProject, scriptId: string, patch: Partial<ScriptDocument>): ProjectEditResult {
  if (!project.scriptDocuments.some((document) => document.id === scriptId)) return refuse(project, "Script not found.");
  // The id is what beats point at and the format is fixed; a patch changes neither.
  const { id: _id, format: _format, ...rest } = patch;
  return {
    project: {
      ...project,
      scriptDocuments: project.scriptDocuments.map((document) => (document.id === scriptId ? { ...document, ...rest } : document)),
    },
  };
}

export function createScriptBlock(project: StoryProject, scriptId: string, kind: ScriptBlock["kind"]): ProjectEditResult {
  const document = project.scriptDocuments.find((candidate) => candidate.id === scriptId);
  if (!document) return refuse(project, "Script not found.");
  return { project: addScriptBlock(project, scriptId, document.name, kind).project };
}

export function updateScriptBlock(project: StoryProject, scriptId: string, blockId: string, patch: Partial<ScriptBlock>): ProjectEditResult {
  const document = project.scriptDocuments.find((candidate) => candidate.id === scriptId);
  if (!document?.blocks.some((block) => block.id === blockId)) return refuse(project, "Script block not found.");
  // The two speaker fields are one value under two names; older files read either.
  let shaped: Partial<ScriptBlock> = patch;
  if ("characterRef" in patch) shaped = { ...shaped, speakerRef: patch.characterRef };
  else if ("speakerRef" in patch) shaped = { ...shaped, characterRef: patch.speakerRef };
  const apply = (block: ScriptBlock): ScriptBlock => {
    const merged: Record<string, unknown> = { ...block, ...shaped };
    for (const key of ["characterRef", "speakerRef", "characterVariantId"]) if (merged[key] === undefined) delete merged[key];
    return merged as unknown as ScriptBlock;
  };
  return {
    project: {
      ...project,
      scriptDocuments: project.scriptDocuments.map((candidate) =>
        candidate.id === scriptId ? { ...candidate, blocks: candidate.blocks.map((block) => (block.id === blockId ? apply(block) : block)) } : candidate,
      ),
    },
  };
}

/** The key is the document id, ":" and the block id; both may hold ":" themselves. */
export function deleteOrphanScriptBlock(project: StoryProject, key: string): ProjectEditResult {
  for (const document of project.scriptDocuments) {
    if (!key.startsWith(`${document.id}:`)) continue;
    const blockId = key.slice(document.id.length + 1);
    if (!document.blocks.some((block) => block.id === blockId)) continue;
    // A block that a beat still reads is no orphan; removing it would leave that beat without text.
    if (isReferenced(project, { scriptId: document.id, blockId })) continue;
    return { project: dropBlockIfUnused(project, { scriptId: document.id, blockId }), message: `Deleted orphan script block "${key}".` };
  }
  return refuse(project, "Script block not found.");
}
