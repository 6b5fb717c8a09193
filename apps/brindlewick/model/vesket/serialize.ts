/** Writes one event as a vesket text, with a registry of the anchors it wrote and the texts they carried. */
import type { Conditions, Consequence } from "../logic";
import { pickLocalizedText, scriptTextKey } from "../localisation";
import { nodeIds, type DialogueBeat, type StoryEvent, type StoryProject, type Transition } from "../project";
import { listCanonVariants, UNKNOWN_SPEAKER_ID } from "../speakers";
import { formatConditionGroup, formatConsequenceLine } from "./conditionText";
import { escapeVesketText } from "./escape";
import { UNKNOWN_SPEAKER_LABEL } from "./parse";

export type RootSource = "entry" | "boundary" | "orphan";

export interface VesketRegistryEntry {
  readonly kind: "event" | "beat" | "dialogue" | "decision" | "outcome" | "trigger" | "transition";
  readonly container?: string;
  readonly from?: string;
  readonly to?: string;
  readonly condText?: string;
  readonly consTexts?: readonly string[];
  rootSource?: RootSource;
}

export interface VesketSerialization {
  readonly text: string;
  readonly registry: Map<string, VesketRegistryEntry>;
  /** Node ids that start a chain of the main flow, in order. */
  readonly mainRoots: readonly string[];
}

interface KnownNode {
  readonly nodeId: string;
  readonly bareId: string;
  readonly kind: "beat" | "dialogue" | "decision";
  readonly dialogueId?: string;
}

const INDENT = "    ";

type ScriptDocumentRecord = StoryProject["scriptDocuments"][number];
type ScriptBlockRecord = ScriptDocumentRecord["blocks"][number];

/**
 * Blocks and events by id. Each is keyed by its own list, so an edit that leaves the scripts (or the events)
 * alone keeps that index: the script editor applies and re-serialises after every change.
 */
const blockIndexes = new WeakMap<readonly ScriptDocumentRecord[], { lookups: number; index?: Map<string, ScriptBlockRecord> }>();
/** Lookups on one script list before it is worth indexing: a single apply asks a few, a whole export thousands. */
const INDEX_AFTER_LOOKUPS = 32;

function findBlock(project: StoryProject, scriptId: string | undefined, blockId: string | undefined): ScriptBlockRecord | undefined {
  let entry = blockIndexes.get(project.scriptDocuments);
  if (!entry) {
    entry = { lookups: 0 };
    blockIndexes.set(project.scriptDocuments, entry);
  }
  if (!entry.index && entry.lookups < INDEX_AFTER_LOOKUPS) {
    entry.lookups += 1;
    return project.scriptDocuments.find((document) => document.id === scriptId)?.blocks.find((block) => block.id === blockId);
  }
  if (!entry.index) {
    const index = new Map<string, ScriptBlockRecord>();
    for (const document of project.scriptDocuments) {
      for (const block of document.blocks) {
        const key = `${document.id}\u0000${block.id}`;
        if (!index.has(key)) index.set(key, block);
      }
    }
    entry.index = index;
  }
  return entry.index.get(`${scriptId}\u0000${blockId}`);
}

const eventIndexes = new WeakMap<readonly StoryEvent[], Map<string, StoryEvent>>();

function eventsOf(project: StoryProject): Map<string, StoryEvent> {
  let events = eventIndexes.get(project.events);
  if (!events) {
    events = new Map();
    for (const event of project.events) if (!events.has(event.id)) events.set(event.id, event);
    eventIndexes.set(project.events, events);
  }
  return events;
}

/** The script block a beat reads its text and speaker from, if it still exists. */
export function beatBlock(project: StoryProject, beat: DialogueBeat): ScriptBlockRecord | undefined {
  return findBlock(project, beat.blockRef?.scriptId, beat.blockRef?.blockId);
}

/** A beat's text as the script shows it: the catalogue's primary-locale text, else the block's content. */
export function beatText(project: StoryProject, beat: DialogueBeat): string {
  const block = beatBlock(project, beat);
  if (!block) return "";
  const catalog = project.localizationCatalog;
  const values = catalog?.entries[scriptTextKey(beat.blockRef.scriptId, block)]?.values;
  if (catalog && values && typeof values[catalog.primaryLocale] === "string") {
    return pickLocalizedText(values, catalog.primaryLocale, catalog.primaryLocale);
  }
  return block.content ?? "";
}

function isPlain(transition: Transition): boolean {
  const hasConditions =
    transition.conditions !== undefined && !(Array.isArray(transition.conditions) && transition.conditions.length === 0);
  return (
    (transition.role === undefined || transition.role === "flow") &&
    !transition.label &&
    !hasConditions &&
    !(transition.consequences && transition.consequences.length > 0) &&
    (transition.mode ?? "conditional") === "conditional"
  );
}

function consequenceTexts(project: StoryProject, consequences: readonly Consequence[] | undefined): string[] {
  return (consequences ?? []).map((consequence) => formatConsequenceLine(project, consequence));
}

class EventWriter {
  private readonly out: string[] = [];
  private readonly written = new Set<string>();
  readonly registry = new Map<string, VesketRegistryEntry>();
  readonly mainRoots: string[] = [];
  private readonly known = new Map<string, KnownNode>();
  private readonly beats = new Map<string, DialogueBeat>();

  constructor(
    private readonly project: StoryProject,
    private readonly event: StoryEvent,
  ) {
    for (const beat of event.dialogueBeats) this.addBeat(beat);
    for (const dialogue of event.dialogues) for (const beat of dialogue.beats) this.addBeat(beat, dialogue.id);
    for (const dialogue of event.dialogues) {
      const nodeId = nodeIds.dialogue(event.id, dialogue.id);
      this.known.set(nodeId, { nodeId, bareId: dialogue.id, kind: "dialogue" });
    }
    for (const decision of event.decisions) {
      const nodeId = nodeIds.decision(event.id, decision.id);
      this.known.set(nodeId, { nodeId, bareId: decision.id, kind: "decision" });
    }
  }

  private addBeat(beat: DialogueBeat, dialogueId?: string) {
    const nodeId = nodeIds.beat(this.event.id, beat.id);
    this.known.set(nodeId, { nodeId, bareId: beat.id, kind: "beat", ...(dialogueId ? { dialogueId } : {}) });
    this.beats.set(nodeId, beat);
  }

  private line(depth: number, content: string) {
    this.out.push(`${INDENT.repeat(depth)}${content}`);
  }

  private blank() {
    if (this.out.length > 0 && this.out[this.out.length - 1] !== "") this.out.push("");
  }

  private consequenceLines(depth: number, consequences: readonly Consequence[] | undefined): string[] {
    const lines = consequenceTexts(this.project, consequences);
    for (const text of lines) this.line(depth, text);
    return lines.map((text) => text.slice(1).trim());
  }

  private transitionsFrom(nodeId: string): Transition[] {
    return this.event.transitions
      .filter((transition) => transition.from === nodeId)
      .map((transition, index) => ({ transition, index }))
      .sort((a, b) => (a.transition.order ?? 0) - (b.transition.order ?? 0) || a.index - b.index)
      .map(({ transition }) => transition);
  }

  private divertTarget(to: string): string {
    const known = this.known.get(to);
    if (known) return `^${known.bareId}`;
    const target = eventsOf(this.project).get(to);
    if (target) return JSON.stringify(target.name || target.id);
    return to;
  }

  private lineWithTail(depth: number, head: string, conditions: Conditions | undefined, anchor: string): string | undefined {
    const cond = formatConditionGroup(this.project, conditions);
    const parts = [head.replace(/\s+$/, ""), cond ?? "", `#^${anchor}`].filter((part) => part !== "");
    this.line(depth, parts.join(" "));
    return cond;
  }

  private linkTransition(transition: Transition) {
    this.registry.set(transition.id, { kind: "transition", from: transition.from, to: transition.to });
  }

  writeDivert(depth: number, transition: Transition) {
    const condText = this.lineWithTail(depth, `-> ${this.divertTarget(transition.to)}`, transition.conditions, transition.id);
    const consTexts = this.consequenceLines(depth + 1, transition.consequences);
    this.registry.set(transition.id, {
      kind: "transition",
      from: transition.from,
      to: transition.to,
      ...(condText !== undefined ? { condText } : {}),
      consTexts,
    });
  }

  isWritable(nodeId: string): boolean {
    return this.known.has(nodeId) && !this.written.has(nodeId);
  }

  markRoot(nodeId: string, source: RootSource) {
    const known = this.known.get(nodeId);
    const entry = known ? this.registry.get(known.bareId) : undefined;
    if (entry && entry.rootSource === undefined) entry.rootSource = source;
  }

  writeChain(startId: string, depth: number, dialogueContext: string | undefined) {
    let nodeId: string | undefined = startId;
    while (nodeId !== undefined) {
      const node = this.known.get(nodeId);
      if (!node) return;
      if (this.written.has(nodeId)) {
        this.line(depth, `-> ^${node.bareId}`);
        return;
      }
      this.written.add(nodeId);
      if (node.kind === "decision") {
        this.writeDecision(node, depth);
        return;
      }
      if (node.kind === "dialogue") this.writeDialogue(node, depth);
      else this.writeBeat(node, depth);
      nodeId = this.continueAfter(nodeId, depth, dialogueContext);
    }
  }

  /** The next node of the chain, or nothing after writing the node's transitions as diverts. */
  private continueAfter(nodeId: string, depth: number, dialogueContext: string | undefined): string | undefined {
    const transitions = this.transitionsFrom(nodeId);
    if (transitions.length === 1 && isPlain(transitions[0]) && this.isWritable(transitions[0].to)) {
      const next = this.known.get(transitions[0].to)!;
      const sameDialogue = next.kind !== "beat" || next.dialogueId === dialogueContext;
      if (next.kind === "dialogue" || sameDialogue) {
        this.linkTransition(transitions[0]);
        return next.nodeId;
      }
    }
    for (const transition of transitions) this.writeDivert(depth, transition);
    return undefined;
  }

  private writeDialogue(node: KnownNode, depth: number) {
    const dialogue = this.event.dialogues.find((candidate) => candidate.id === node.bareId)!;
    const condText = this.lineWithTail(
      depth,
      `= dialogue: ${escapeVesketText(dialogue.title || "Dialogue")}`,
      dialogue.availability,
      dialogue.id,
    );
    this.registry.set(dialogue.id, { kind: "dialogue", ...(condText !== undefined ? { condText } : {}) });
    const entry = dialogue.beats.find((beat) => beat.id === dialogue.entryBeatId) ?? dialogue.beats[0];
    if (entry) this.writeChain(nodeIds.beat(this.event.id, entry.id), depth + 1, dialogue.id);
  }

  private writeDecision(node: KnownNode, depth: number) {
    const decision = this.event.decisions.find((candidate) => candidate.id === node.bareId)!;
    const condText = this.lineWithTail(depth, `? ${escapeVesketText(decision.name || "Decision")}`, decision.availability, decision.id);
    this.registry.set(decision.id, {
      kind: "decision",
      ...(decision.dialogueId ? { container: decision.dialogueId } : {}),
      ...(condText !== undefined ? { condText } : {}),
    });
    for (const outcome of decision.outcomes) {
      const optionCond = this.lineWithTail(
        depth,
        `* [${escapeVesketText(outcome.visibleText || outcome.name || "")}]`,
        outcome.availability,
        outcome.id,
      );
      const consTexts = this.consequenceLines(depth + 1, outcome.consequences);
      this.registry.set(outcome.id, {
        kind: "outcome",
        container: decision.id,
        ...(optionCond !== undefined ? { condText: optionCond } : {}),
        consTexts,
      });
      const transitions = this.transitionsFrom(nodeIds.outcome(this.event.id, decision.id, outcome.id));
      if (transitions.length === 1 && isPlain(transitions[0]) && this.isWritable(transitions[0].to)) {
        this.linkTransition(transitions[0]);
        this.writeChain(transitions[0].to, depth + 1, decision.dialogueId);
      } else {
        for (const transition of transitions) this.writeDivert(depth + 1, transition);
      }
    }
  }

  private speakerPrefix(characterRef: string | undefined, variantId: string | undefined): string {
    if (!characterRef) return "";
    if (characterRef === UNKNOWN_SPEAKER_ID) return `${UNKNOWN_SPEAKER_LABEL}: `;
    const canon = this.project.canonRefs.find((ref) => ref.id === characterRef);
    const name =
      canon?.label || this.project.localExplorerEntities.find((entity) => entity.id === characterRef)?.name || characterRef;
    let variant = "";
    if (variantId && variantId !== "base") {
      const label = listCanonVariants(canon?.frontmatter).find((candidate) => candidate.id === variantId)?.label;
      variant = ` (${label ?? variantId})`;
    }
    return `${name}${variant}: `;
  }

  private writeBeat(node: KnownNode, depth: number) {
    const beat = this.beats.get(node.nodeId)!;
    const block = beatBlock(this.project, beat);
    const text = beatText(this.project, beat);
    let condText: string | undefined;
    let consTexts: string[] = [];
    if (beat.kind === "direction") {
      condText = this.lineWithTail(depth, `[${escapeVesketText(text)}]`, beat.displayCondition, beat.id);
    } else {
      const prefix = this.speakerPrefix(block?.characterRef ?? block?.speakerRef, block?.characterVariantId);
      condText = this.lineWithTail(depth, `${prefix}${text === "" ? "" : escapeVesketText(text)}`, beat.displayCondition, beat.id);
      if (beat.directorNote) this.line(depth + 1, `(${escapeVesketText(beat.directorNote)})`);
      if (beat.sceneImage) {
        const asset = this.project.assets.find((candidate) => candidate.id === beat.sceneImage?.assetId);
        this.line(depth + 1, `#img: ${asset?.name || beat.sceneImage.assetId}`);
      }
      consTexts = this.consequenceLines(depth + 1, beat.consequences);
    }
    this.registry.set(beat.id, {
      kind: "beat",
      ...(node.dialogueId ? { container: node.dialogueId } : {}),
      ...(condText !== undefined ? { condText } : {}),
      consTexts,
    });
  }

  write(): string {
    const event = this.event;
    this.line(0, `=== ${escapeVesketText(event.name || event.id, { speakerPrefixRule: false })} === #^${event.id}`);
    const eventCond = formatConditionGroup(this.project, event.availability);
    const eventCons = consequenceTexts(this.project, event.consequences);
    this.registry.set(event.id, {
      kind: "event",
      ...(eventCond !== undefined ? { condText: eventCond } : {}),
      consTexts: eventCons.map((text) => text.slice(1).trim()),
    });
    if (event.type && event.type !== "normal") {
      const category = this.project.eventCategories.find((candidate) => candidate.id === event.type);
      this.line(0, `# category: ${category?.label || event.type}`);
    }
    if (eventCond !== undefined) this.line(0, `# when: ${eventCond}`);
    for (const text of eventCons) this.line(0, text);
    this.blank();

    // A divert right after a chain would read back as leaving the chain's last node; a blank line keeps it on the event.
    let afterChain = false;
    this.transitionsFrom(event.id).forEach((transition, index) => {
      if (isPlain(transition) && this.isWritable(transition.to)) {
        if (index > 0) this.blank();
        this.linkTransition(transition);
        this.mainRoots.push(transition.to);
        this.writeChain(transition.to, 0, undefined);
        this.markRoot(transition.to, "entry");
        afterChain = true;
      } else {
        if (afterChain) this.blank();
        afterChain = false;
        this.writeDivert(0, transition);
      }
    });

    const boundaryPrefix = `boundary:${event.id}:input:`;
    for (const transition of event.transitions) {
      if (!transition.from.startsWith(boundaryPrefix) || !this.isWritable(transition.to)) continue;
      this.blank();
      this.linkTransition(transition);
      this.writeChain(transition.to, 0, undefined);
      this.markRoot(transition.to, "boundary");
    }

    for (const trigger of event.dialogueStarts) {
      this.blank();
      const canon = trigger.source?.kind === "canonRef" ? this.project.canonRefs.find((ref) => ref.id === trigger.source.id) : undefined;
      const label = canon
        ? `${canon.label || canon.id}${trigger.source.propertyId ? ` · ${trigger.source.propertyId}` : ""}`
        : "configure source";
      this.line(0, `= trigger: ${escapeVesketText(label)} #^${trigger.id}`);
      this.registry.set(trigger.id, { kind: "trigger" });
      let triggerChain = false;
      for (const transition of this.transitionsFrom(nodeIds.dialogueStart(event.id, trigger.id))) {
        // After a chain a blank line ends it, so what follows reads back as leaving the trigger.
        if (triggerChain) this.blank();
        triggerChain = isPlain(transition) && this.isWritable(transition.to);
        if (triggerChain) {
          this.linkTransition(transition);
          this.writeChain(transition.to, 1, undefined);
        } else {
          this.writeDivert(1, transition);
        }
      }
    }

    const reached = new Set(event.transitions.map((transition) => transition.to));
    const orphans = [...this.known.values()].filter((node) => !(node.kind === "beat" && node.dialogueId));
    const ordered = [...orphans.filter((node) => !reached.has(node.nodeId)), ...orphans.filter((node) => reached.has(node.nodeId))];
    for (const node of ordered) {
      if (this.written.has(node.nodeId)) continue;
      this.blank();
      this.writeChain(node.nodeId, 0, undefined);
      this.markRoot(node.nodeId, "orphan");
    }

    while (this.out.length > 0 && this.out[this.out.length - 1] === "") this.out.pop();
    return `${this.out.join("\n")}\n`;
  }
}

export function serializeEvent(project: StoryProject, eventId: string): VesketSerialization {
  const event = eventsOf(project).get(eventId);
  if (!event) return { text: "", registry: new Map(), mainRoots: [] };
  const writer = new EventWriter(project, event);
  const text = writer.write();
  return { text, registry: writer.registry, mainRoots: writer.mainRoots };
}

export function eventToVesket(project: StoryProject, eventId: string): string {
  return serializeEvent(project, eventId).text;
}
