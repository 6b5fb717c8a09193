/** Copy and paste of story nodes: what a copy keeps, and which ids and places pasted objects get. */
import { defaultNodeSize, storyObjectIdOf } from "../canvas/canvasNodes";
import type { StoryCanvasNode } from "../canvas/canvasGraphTypes";
import { findFreeSpot } from "../canvas/nodePlacement";
import { nodeSelection, placeNode, refuse, type Point } from "../editResult";
import { uniqueId } from "../ids";
import { cloneJson } from "../listItems";
import {
  canonicalizeLocale,
  getBlockTranslations,
  scriptTextKey,
} from "../localisation";
import { currentSequenceId, findEvent, scopeKey } from "../lookups";
import {
  nodeIds,
  type Decision,
  type Dialogue,
  type DialogueBeat,
  type DialogueStart,
  type Outcome,
  type ScriptBlock,
  type ScriptDocument,
  type StoryEvent,
  type StoryProject,
} from "../project";
import {
  detail,
  kindOf,
  pluralNodes,
  scopeEventId,
  type CanvasContext,
  type CanvasEdit,
} from "./canvasEdit";

export type ClipboardKind =
  | "event"
  | "decision"
  | "dialogue"
  | "dialogueStart"
  | "outcome"
  | "speechBeat"
  | "directionBeat";

export interface ClipboardItem {
  readonly kind: ClipboardKind;
  readonly nodeId: string;
  readonly position: Point;
  readonly value: unknown;
  readonly block?: ScriptBlock;
  readonly eventId?: string;
  readonly dialogueId?: string;
  readonly decisionId?: string;
}

export interface ClipboardBuffer {
  readonly scopeKey: string;
  readonly items: readonly ClipboardItem[];
}

const VALUE_KEY: Readonly<Record<ClipboardKind, string>> = {
  event: "event",
  decision: "decision",
  dialogue: "dialogue",
  dialogueStart: "start",
  outcome: "outcome",
  speechBeat: "beat",
  directionBeat: "beat",
};

export type CopyResult =
  | { readonly buffer: ClipboardBuffer; readonly message: string }
  | { readonly buffer?: undefined; readonly message: string };

/** The copyable nodes among the ids become the buffer; the root resets its paste counter on success. */
export function copyCanvasNodes(
  context: CanvasContext,
  ids: readonly string[],
): CopyResult {
  const items: ClipboardItem[] = [];
  for (const id of ids) {
    const node = context.nodes.find((candidate) => candidate.id === id);
    const kind = node ? (kindOf(node) as ClipboardKind) : undefined;
    if (!node || kind === undefined || !(kind in VALUE_KEY)) continue;
    const value = node.data.details[VALUE_KEY[kind]];
    if (value === undefined) continue;
    const block = node.data.details.block as ScriptBlock | undefined;
    const decision = node.data.details.decision as { id?: string } | undefined;
    items.push({
      kind,
      nodeId: node.id,
      position: { x: node.position.x, y: node.position.y },
      value: cloneJson(value),
      ...(block ? { block: cloneJson(block) } : {}),
      eventId:
        kind === "event" ? storyObjectIdOf(node) : detail(node, "eventId"),
      dialogueId: detail(node, "dialogueId"),
      decisionId: detail(node, "decisionId") ?? decision?.id,
    });
  }
  if (items.length === 0) return { message: "Select a story node to copy." };
  return {
    buffer: { scopeKey: scopeKey(context.scope), items },
    message: `Copied ${pluralNodes(items.length)}`,
  };
}

export interface PasteOptions {
  /** Pastes since the last copy; the root stores the returned `pasteCount`. */
  readonly pasteCount: number;
  readonly snapToGrid?: boolean;
  readonly gridSize?: number;
}

export interface PasteEdit extends CanvasEdit {
  readonly pasteCount: number;
}

const PASTE_STEP = 32;
const copyId = (id: string, taken: Iterable<string>) =>
  uniqueId(`${id}-copy`, taken);

/** Every beat id of the event, so a pasted beat never shares one with a dialogue's beat. */
const beatIdsOf = (event: StoryEvent) => [
  ...event.dialogueBeats.map((beat) => beat.id),
  ...event.dialogues.flatMap((dialogue) =>
    dialogue.beats.map((beat) => beat.id),
  ),
];

class Paste {
  project: StoryProject;
  readonly eventMap = new Map<string, string>();
  readonly dialogueMap = new Map<string, string>();
  readonly decisionMap = new Map<string, string>();
  readonly placed: { nodeId: string; kind: ClipboardKind; from: Point }[] = [];

  constructor(project: StoryProject) {
    this.project = project;
  }

  event(id: string | undefined): StoryEvent | undefined {
    return findEvent(
      this.project,
      id === undefined ? undefined : (this.eventMap.get(id) ?? id),
    );
  }

  replace(eventId: string, change: (event: StoryEvent) => StoryEvent): void {
    this.project = {
      ...this.project,
      events: this.project.events.map((event) =>
        event.id === eventId ? change(event) : event,
      ),
    };
  }
}

function pasteEvents(
  paste: Paste,
  items: readonly ClipboardItem[],
  parentId: string | undefined,
): void {
  const copied = items.filter((item) => item.kind === "event");
  const taken = paste.project.events.map((event) => event.id);
  for (const item of copied) {
    const id = copyId((item.value as StoryEvent).id, taken);
    taken.push(id);
    paste.eventMap.set((item.value as StoryEvent).id, id);
  }
  for (const item of copied) {
    const source = item.value as StoryEvent;
    const id = paste.eventMap.get(source.id)!;
    const transitionIds = paste.project.events.flatMap((event) =>
      event.transitions.map((transition) => transition.id),
    );
    const transitions = (source.transitions ?? []).map((transition) => {
      const newId = copyId(transition.id, transitionIds);
      transitionIds.push(newId);
      return {
        ...transition,
        id: newId,
        from: paste.eventMap.get(transition.from) ?? id,
        to: paste.eventMap.get(transition.to) ?? transition.to,
      };
    });
    const { parentEventId: _parent, ...rest } = source;
    const event: StoryEvent = {
      ...rest,
      ...(parentId !== undefined ? { parentEventId: parentId } : {}),
      id,
      childEventIds: [],
      decisions: [],
      dialogues: [],
      dialogueStarts: [],
      dialogueBeats: [],
      transitions,
    };
    paste.project = {
      ...paste.project,
      events: [...paste.project.events, event],
    };
    paste.placed.push({ nodeId: id, kind: "event", from: item.position });
  }
}

function pasteInner(paste: Paste, item: ClipboardItem): void {
  const event = paste.event(item.eventId);
  if (!event) return;
  const eventId = event.id;
  if (item.kind === "decision") {
    const { dialogueId: _gone, ...source } = item.value as Decision;
    const id = copyId(
      source.id,
      event.decisions.map((decision) => decision.id),
    );
    paste.decisionMap.set(source.id, id);
    paste.replace(eventId, (current) => ({
      ...current,
      decisions: [...current.decisions, { ...source, id, outcomes: [] }],
    }));
    paste.placed.push({
      nodeId: nodeIds.decision(eventId, id),
      kind: "decision",
      from: item.position,
    });
  } else if (item.kind === "dialogue") {
    const { entryBeatId: _gone, ...source } = item.value as Dialogue;
    const id = copyId(
      source.id,
      event.dialogues.map((dialogue) => dialogue.id),
    );
    paste.dialogueMap.set(source.id, id);
    paste.replace(eventId, (current) => ({
      ...current,
      dialogues: [
        ...current.dialogues,
        { ...source, id, beats: [], members: [] },
      ],
    }));
    paste.placed.push({
      nodeId: nodeIds.dialogue(eventId, id),
      kind: "dialogue",
      from: item.position,
    });
  } else if (item.kind === "dialogueStart") {
    const source = item.value as DialogueStart;
    const id = copyId(
      source.id,
      event.dialogueStarts.map((start) => start.id),
    );
    paste.replace(eventId, (current) => ({
      ...current,
      dialogueStarts: [...current.dialogueStarts, { ...source, id }],
    }));
    paste.placed.push({
      nodeId: nodeIds.dialogueStart(eventId, id),
      kind: "dialogueStart",
      from: item.position,
    });
  } else if (item.kind === "outcome") {
    const decisionId =
      item.decisionId === undefined
        ? undefined
        : (paste.decisionMap.get(item.decisionId) ?? item.decisionId);
    const decision = event.decisions.find(
      (candidate) => candidate.id === decisionId,
    );
    if (!decision) return;
    const source = item.value as Outcome;
    const id = copyId(
      source.id,
      decision.outcomes.map((outcome) => outcome.id),
    );
    paste.replace(eventId, (current) => ({
      ...current,
      decisions: current.decisions.map((candidate) =>
        candidate.id === decision.id
          ? {
              ...candidate,
              outcomes: [...candidate.outcomes, { ...source, id }],
            }
          : candidate,
      ),
    }));
    paste.placed.push({
      nodeId: nodeIds.outcome(eventId, decision.id, id),
      kind: "outcome",
      from: item.position,
    });
  } else {
    pasteBeat(paste, item, event);
  }
}

function pasteBeat(paste: Paste, item: ClipboardItem, event: StoryEvent): void {
  const beat = item.value as DialogueBeat;
  const referenced = paste.project.scriptDocuments.find(
    (document) => document.id === beat.blockRef?.scriptId,
  );
  const current = referenced?.blocks.find(
    (block) => block.id === beat.blockRef?.blockId,
  );
  const block: ScriptBlock = current ??
    item.block ?? { id: "block", kind: beat.kind, content: "" };
  const document: ScriptDocument = referenced ?? {
    id: uniqueId(
      "script:clipboard",
      paste.project.scriptDocuments.map((candidate) => candidate.id),
    ),
    name: "Pasted Beats",
    format: "vorne-script",
    blocks: [],
  };
  const primary = canonicalizeLocale(
    paste.project.localizationCatalog?.primaryLocale ?? "",
  );
  const values = getBlockTranslations(
    paste.project,
    document.id,
    block,
    primary,
  );
  const blockId = copyId(
    block.id,
    document.blocks.map((candidate) => candidate.id),
  );
  const textKey = scriptTextKey(document.id, { id: blockId });
  const newBlock: ScriptBlock = { ...block, id: blockId, textKey };
  const updatedDocument = {
    ...document,
    blocks: [...document.blocks, newBlock],
  };
  const catalog = paste.project.localizationCatalog;
  paste.project = {
    ...paste.project,
    scriptDocuments: referenced
      ? paste.project.scriptDocuments.map((candidate) =>
          candidate.id === document.id ? updatedDocument : candidate,
        )
      : [...paste.project.scriptDocuments, updatedDocument],
    ...(catalog
      ? {
          localizationCatalog: {
            ...catalog,
            entries: { ...catalog.entries, [textKey]: { values } },
          },
        }
      : {}),
  };
  const id = copyId(beat.id, beatIdsOf(event));
  const pasted: DialogueBeat = {
    ...beat,
    id,
    blockRef: { scriptId: document.id, blockId },
  };
  const dialogueId =
    item.dialogueId === undefined
      ? undefined
      : (paste.dialogueMap.get(item.dialogueId) ?? item.dialogueId);
  const dialogue = event.dialogues.find(
    (candidate) => candidate.id === dialogueId,
  );
  paste.replace(event.id, (current) =>
    dialogue
      ? {
          ...current,
          dialogues: current.dialogues.map((candidate) =>
            candidate.id === dialogue.id
              ? {
                  ...candidate,
                  beats: [...candidate.beats, pasted],
                  members: [
                    ...candidate.members,
                    { kind: "beat" as const, id },
                  ],
                  entryBeatId: candidate.entryBeatId ?? id,
                }
              : candidate,
          ),
        }
      : { ...current, dialogueBeats: [...current.dialogueBeats, pasted] },
  );
  paste.placed.push({
    nodeId: nodeIds.beat(event.id, id),
    kind: item.kind,
    from: item.position,
  });
}

const INNER_ORDER: readonly ClipboardKind[] = [
  "decision",
  "dialogue",
  "dialogueStart",
  "outcome",
  "speechBeat",
  "directionBeat",
];

/** Pastes the buffer into the active scope, next to where the nodes were copied, each paste a step further away. */
export function pasteCanvasNodes(
  project: StoryProject,
  context: CanvasContext,
  buffer: ClipboardBuffer | undefined,
  options: PasteOptions,
): PasteEdit {
  if (!buffer || buffer.items.length === 0)
    return {
      ...refuse(project, "Nothing to paste."),
      pasteCount: options.pasteCount,
    };
  const scope = context.scope;
  const scopeEvent = scope?.kind === "event" ? scope.id : undefined;
  const paste = new Paste(project);
  pasteEvents(paste, buffer.items, scopeEvent);
  for (const kind of INNER_ORDER)
    for (const item of buffer.items.filter(
      (candidate) => candidate.kind === kind,
    ))
      pasteInner(paste, item);
  if (paste.placed.length === 0)
    return {
      ...refuse(project, "The selected nodes could not be pasted here."),
      pasteCount: options.pasteCount,
    };

  const newEvents = paste.placed
    .filter((entry) => entry.kind === "event")
    .map((entry) => entry.nodeId);
  const sequenceId =
    scope?.kind === "sequence" ? scope.id : currentSequenceId(project);
  let next: StoryProject = {
    ...paste.project,
    sequences: paste.project.sequences.map((sequence) =>
      sequence.id === sequenceId
        ? {
            ...sequence,
            eventIds: [
              ...sequence.eventIds,
              ...newEvents.filter((id) => !sequence.eventIds.includes(id)),
            ],
          }
        : sequence,
    ),
  };
  if (scopeEvent !== undefined && newEvents.length > 0) {
    next = {
      ...next,
      events: next.events.map((event) =>
        event.id === scopeEvent
          ? { ...event, childEventIds: [...event.childEventIds, ...newEvents] }
          : event,
      ),
    };
  }

  const offset = PASTE_STEP * (options.pasteCount + 1);
  const manual =
    scopeEventId(scope) !== undefined &&
    (
      project.canvas.scopes[scopeKey(scope)] as
        { workspace?: { manual?: boolean } } | undefined
    )?.workspace?.manual === true;
  const occupied: StoryCanvasNode[] = [...context.nodes];
  let canvas = next.canvas;
  for (const entry of paste.placed) {
    const size = defaultNodeSize(entry.kind);
    const position = findFreeSpot(
      occupied,
      { x: entry.from.x + offset, y: entry.from.y + offset },
      size,
      {
        snapToGrid: options.snapToGrid,
        gridSize: options.gridSize,
        constrainToWorkspace: manual,
      },
    );
    occupied.push({
      id: entry.nodeId,
      type: "story",
      position,
      width: size.width,
      height: size.height,
      data: {
        kind: "event",
        title: "",
        subtitle: "",
        storyObjectId: entry.nodeId,
        badges: [],
        infoBadges: [],
        details: {},
      },
    });
    canvas = placeNode(canvas, scope, entry.nodeId, position);
  }
  const count = paste.placed.length;
  return {
    project: { ...next, canvas },
    selection: nodeSelection(paste.placed[0].nodeId),
    label: `Pasted ${pluralNodes(count)}`,
    pasteCount: options.pasteCount + 1,
  };
}
