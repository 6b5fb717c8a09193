/** Merges an edited vesket text back into its event, record by record, through the edit operations. */
import { createDecision, deleteDecision, updateDecision, createOutcome, deleteOutcome, updateOutcome } from "./editDecisions";
import {
  createDialogue,
  createDialogueBeat,
  createEventBeat,
  deleteDialogue,
  deleteDialogueBeat,
  deleteEventBeat,
  updateDialogue,
  updateDialogueBeat,
  updateEventBeat,
} from "./editDialogues";
import type { ProjectEditResult } from "./editResult";
import { addScriptBlock, updateScriptBlock } from "./editScripts";
import { updateEvent } from "./editStructure";
import { createTransition, deleteTransition, updateTransition } from "./editTransitions";
import type { Conditions, Consequence } from "./logic";
import { scriptTextKey, setLocalizedText } from "./localisation";
import { findEvent } from "./lookups";
import { nodeIds, type DialogueBeat, type StoryEvent, type StoryProject, type Transition } from "./project";
import { listCanonVariants, UNKNOWN_SPEAKER_ID } from "./speakers";
import { parseConditionText, parseConsequenceText } from "./vesket/conditionText";
import { parseVesket, UNKNOWN_SPEAKER_LABEL, type VesketError, type VesketLine } from "./vesket/parse";
import { beatBlock, beatText, serializeEvent, type VesketRegistryEntry } from "./vesket/serialize";

export interface VesketApplyResult {
  readonly project: StoryProject;
  readonly errors: readonly VesketError[];
  readonly warnings: readonly string[];
  readonly changed: boolean;
  readonly message?: string;
}

export const MISSING_EVENT_ERROR = "El evento ya no existe en el proyecto.";
export const APPLIED_MESSAGE = "Vesket aplicado al evento.";
export const NEW_CHAIN_WARNING = "Nueva cadena sin conexión de entrada; conéctala desde el canvas si debe ser alcanzable.";
const OPTION_PLACEMENT_ERROR = "Una opción `*` debe ir después de una decisión `?` al mismo nivel.";
const DIVERT_SOURCE_ERROR = "No hay un origen claro para este divert.";

interface Container {
  readonly kind: "dialogue" | "trigger" | "option";
  readonly depth: number;
  readonly id?: string;
  /** The node that links to the first line inside it (an option's outcome, a trigger). */
  readonly node?: string;
}

interface BeatPlace {
  readonly beatId: string;
  readonly dialogueId?: string;
}

interface DivertRecord {
  readonly line: VesketLine;
  readonly source: string;
  readonly consequences: string[];
}

interface RootCandidate {
  readonly node: string;
  readonly rootSource?: VesketRegistryEntry["rootSource"];
}

const lower = (text: string) => text.trim().toLowerCase();

/** The walk over one text: the project as it is being changed, and what the later steps need. */
class VesketApplier {
  project: StoryProject;
  readonly errors: VesketError[] = [];
  readonly warnings: string[] = [];
  private readonly containers: Container[] = [];
  private lastAtDepth = new Map<number, string>();
  private decision: { id: string; depth: number } | undefined;
  private speechBeat: BeatPlace | undefined;
  private option: { decisionId: string; outcomeId: string; depth: number; text: string } | undefined;
  private divert: (DivertRecord & { depth: number }) | undefined;
  private readonly seen = new Set<string>();
  private readonly links: { from: string; to: string }[] = [];
  private readonly roots: RootCandidate[] = [];
  private readonly speechBeats = new Map<string, { place: BeatPlace; note?: string; image?: { line: number; name: string }; consequences: string[] }>();
  private readonly outcomes = new Map<string, { decisionId: string; text: string; consequences: string[] }>();
  private readonly eventConsequences: string[] = [];
  private readonly diverts: DivertRecord[] = [];
  private eventConditionSeen = false;
  private bodyStarted = false;

  constructor(
    project: StoryProject,
    private readonly eventId: string,
    private readonly registry: Map<string, VesketRegistryEntry>,
  ) {
    this.project = project;
  }

  private get event(): StoryEvent {
    return findEvent(this.project, this.eventId)!;
  }

  /** Runs one edit operation; a refusal becomes a warning with the line's label. */
  private run(label: string, result: ProjectEditResult): ProjectEditResult {
    if (result.project === this.project && result.message) this.warnings.push(`${label}: ${result.message}`);
    this.project = result.project;
    return result;
  }

  private warn(line: number, text: string) {
    this.warnings.push(`Línea ${line}: ${text}`);
  }

  private known(anchor: string | undefined, kind: VesketRegistryEntry["kind"]): VesketRegistryEntry | undefined {
    const entry = anchor === undefined ? undefined : this.registry.get(anchor);
    return entry?.kind === kind ? entry : undefined;
  }

  /** The condition of a line when its text changed: `undefined` when it did not or could not be read. */
  private changedCondition(line: VesketLine, before: string | undefined, warning: string): { value: Conditions | undefined } | undefined {
    const text = line.condText ?? "";
    if (text === (before ?? "")) return undefined;
    const parsed = parseConditionText(text);
    if (parsed.status === "unrecognised") {
      this.warn(line.line, warning);
      return undefined;
    }
    return { value: parsed.status === "ok" ? parsed.condition : undefined };
  }

  private link(node: string, depth: number) {
    const previous = this.lastAtDepth.get(depth);
    if (previous !== undefined) {
      this.links.push({ from: previous, to: node });
    } else if (depth === 0 && this.containers.length === 0) {
      const bare = this.registry.get(this.bareIdOf(node));
      this.roots.push({ node, rootSource: bare?.rootSource });
    } else {
      const up = this.containers[this.containers.length - 1];
      if (up && up.depth === depth - 1 && (up.kind === "option" || up.kind === "trigger") && up.node) {
        this.links.push({ from: up.node, to: node });
      }
    }
    this.lastAtDepth.set(depth, node);
  }

  private bareIdOf(node: string): string {
    for (const prefix of [`beat:${this.eventId}:`, `dialogue:${this.eventId}:`, `decision:${this.eventId}:`]) {
      if (node.startsWith(prefix)) return node.slice(prefix.length);
    }
    return node;
  }

  walk(lines: readonly VesketLine[]) {
    let previousLine = 0;
    for (const line of lines) {
      if (previousLine !== 0 && line.line > previousLine + 1) {
        this.lastAtDepth = new Map();
        this.speechBeat = undefined;
        this.divert = undefined;
      }
      previousLine = line.line;
      if (line.anchor !== undefined) {
        if (this.seen.has(line.anchor)) {
          this.errors.push({ line: line.line, message: `Ancla duplicada #^${line.anchor}.` });
          continue;
        }
        this.seen.add(line.anchor);
      }
      if (line.kind === "consequence") {
        this.consequence(line);
        continue;
      }
      if (line.kind === "note" || line.kind === "image") {
        this.noteOrImage(line);
        continue;
      }
      // Every other line ends what was open at its depth or deeper.
      while (this.containers.length > 0 && this.containers[this.containers.length - 1].depth >= line.indent) this.containers.pop();
      for (const depth of [...this.lastAtDepth.keys()]) if (depth > line.indent) this.lastAtDepth.delete(depth);
      if (this.decision && line.kind !== "option" && line.indent <= this.decision.depth) this.decision = undefined;
      this.speechBeat = undefined;
      this.option = undefined;
      this.divert = undefined;
      if (!["header", "category", "eventCondition"].includes(line.kind)) this.bodyStarted = true;
      this.structural(line);
    }
  }

  private structural(line: VesketLine) {
    const n = line.line;
    switch (line.kind) {
      case "header": {
        const event = this.event;
        if (line.text !== undefined && line.text !== (event.name || event.id)) this.run("header", updateEvent(this.project, this.eventId, { name: line.text }));
        return;
      }
      case "category": {
        const text = line.text ?? "";
        const category = this.project.eventCategories.find((candidate) => lower(candidate.id) === lower(text) || lower(candidate.label) === lower(text));
        const type = category?.id ?? text;
        if (type !== this.event.type) this.run("category", updateEvent(this.project, this.eventId, { type }));
        return;
      }
      case "eventCondition": {
        this.eventConditionSeen = true;
        const changed = this.changedCondition(line, this.registry.get(this.eventId)?.condText, "condición del evento no reconocida; se conserva.");
        if (changed) this.run(`línea ${n}`, updateEvent(this.project, this.eventId, { availability: changed.value }));
        return;
      }
      case "trigger": {
        const trigger = this.known(line.anchor, "trigger") ? this.event.dialogueStarts.find((candidate) => candidate.id === line.anchor) : undefined;
        if (!trigger) this.warn(n, "los triggers se crean desde el canvas; la línea se ignora.");
        this.containers.push({ kind: "trigger", depth: line.indent, id: trigger?.id, node: trigger ? nodeIds.dialogueStart(this.eventId, trigger.id) : undefined });
        return;
      }
      case "dialogue":
        return this.dialogue(line);
      case "decision":
        return this.decisionLine(line);
      case "option":
        return this.optionLine(line);
      case "divert":
        return this.divertLine(line);
      case "direction":
      case "speech":
        return this.beatLine(line);
      default:
        return;
    }
  }

  private dialogue(line: VesketLine) {
    const n = line.line;
    const entry = this.known(line.anchor, "dialogue");
    let dialogue = entry ? this.event.dialogues.find((candidate) => candidate.id === line.anchor) : undefined;
    if (!dialogue) {
      const created = this.run(`línea ${n}`, createDialogue(this.project, this.eventId, line.text));
      dialogue = created.selection ? this.event.dialogues.find((candidate) => nodeIds.dialogue(this.eventId, candidate.id) === created.selection?.id) : undefined;
      if (!dialogue) return;
    } else if (line.text !== undefined && line.text !== (dialogue.title || "Dialogue")) {
      this.run(`línea ${n}`, updateDialogue(this.project, this.eventId, dialogue.id, { title: line.text }));
    }
    const changed = this.changedCondition(line, entry?.condText, "condición del diálogo no reconocida; se conserva.");
    if (changed) this.run(`línea ${n}`, updateDialogue(this.project, this.eventId, dialogue.id, { availability: changed.value }));
    const node = nodeIds.dialogue(this.eventId, dialogue.id);
    this.link(node, line.indent);
    this.containers.push({ kind: "dialogue", depth: line.indent, id: dialogue.id });
  }

  private decisionLine(line: VesketLine) {
    const n = line.line;
    const entry = this.known(line.anchor, "decision");
    let decision = entry ? this.event.decisions.find((candidate) => candidate.id === line.anchor) : undefined;
    if (!decision) {
      const created = this.run(`línea ${n}`, createDecision(this.project, this.eventId));
      decision = this.event.decisions.find((candidate) => nodeIds.decision(this.eventId, candidate.id) === created.selection?.id);
      if (!decision) return;
      if (line.text) this.run(`línea ${n}`, updateDecision(this.project, this.eventId, decision.id, { name: line.text }));
    } else if (line.text !== undefined && line.text !== (decision.name || "Decision")) {
      this.run(`línea ${n}`, updateDecision(this.project, this.eventId, decision.id, { name: line.text }));
    }
    const changed = this.changedCondition(line, entry?.condText, "condición de la decisión no reconocida; se conserva.");
    if (changed) this.run(`línea ${n}`, updateDecision(this.project, this.eventId, decision.id, { availability: changed.value }));
    this.link(nodeIds.decision(this.eventId, decision.id), line.indent);
    this.decision = { id: decision.id, depth: line.indent };
  }

  private optionLine(line: VesketLine) {
    const n = line.line;
    if (!this.decision || this.decision.depth !== line.indent) {
      this.errors.push({ line: n, message: OPTION_PLACEMENT_ERROR });
      return;
    }
    const decisionId = this.decision.id;
    const entry = this.known(line.anchor, "outcome");
    const decision = () => this.event.decisions.find((candidate) => candidate.id === decisionId);
    let outcome = entry && entry.container === decisionId ? decision()?.outcomes.find((candidate) => candidate.id === line.anchor) : undefined;
    const text = line.text ?? "";
    if (!outcome) {
      const created = this.run(`línea ${n}`, createOutcome(this.project, this.eventId, decisionId));
      outcome = decision()?.outcomes.find((candidate) => nodeIds.outcome(this.eventId, decisionId, candidate.id) === created.selection?.id);
      if (!outcome) return;
      if (text !== "") this.run(`línea ${n}`, updateOutcome(this.project, this.eventId, decisionId, outcome.id, { visibleText: text }));
    } else if (text !== (outcome.visibleText || outcome.name || "")) {
      this.run(`línea ${n}`, updateOutcome(this.project, this.eventId, decisionId, outcome.id, { visibleText: text }));
    }
    const changed = this.changedCondition(line, entry?.condText, "condición no reconocida; se conserva la lógica existente.");
    if (changed) this.run(`línea ${n}`, updateOutcome(this.project, this.eventId, decisionId, outcome.id, { availability: changed.value }));
    this.lastAtDepth.delete(line.indent);
    this.outcomes.set(outcome.id, { decisionId, text, consequences: [] });
    this.option = { decisionId, outcomeId: outcome.id, depth: line.indent, text };
    this.containers.push({ kind: "option", depth: line.indent, id: outcome.id, node: nodeIds.outcome(this.eventId, decisionId, outcome.id) });
  }

  private divertLine(line: VesketLine) {
    const up = this.containers[this.containers.length - 1];
    const oneUp = up && up.depth === line.indent - 1 && (up.kind === "option" || up.kind === "trigger") ? up.node : undefined;
    const source = this.lastAtDepth.get(line.indent) ?? oneUp ?? (line.indent === 0 && this.containers.length === 0 ? this.eventId : undefined);
    if (source === undefined) {
      this.errors.push({ line: line.line, message: DIVERT_SOURCE_ERROR });
      return;
    }
    const record = { line, source, consequences: [] as string[] };
    this.diverts.push(record);
    this.divert = { ...record, depth: line.indent };
  }

  private holdingDialogue(): string | undefined {
    for (let index = this.containers.length - 1; index >= 0; index -= 1) {
      const container = this.containers[index];
      if (container.kind === "trigger") return undefined;
      if (container.kind === "dialogue") return container.id;
    }
    return undefined;
  }

  private findBeat(beatId: string): { beat: DialogueBeat; dialogueId?: string } | undefined {
    const event = this.event;
    const outside = event.dialogueBeats.find((beat) => beat.id === beatId);
    if (outside) return { beat: outside };
    for (const dialogue of event.dialogues) {
      const beat = dialogue.beats.find((candidate) => candidate.id === beatId);
      if (beat) return { beat, dialogueId: dialogue.id };
    }
    return undefined;
  }

  private updateBeat(place: BeatPlace, patch: Partial<DialogueBeat>, label: string) {
    this.run(
      label,
      place.dialogueId === undefined
        ? updateEventBeat(this.project, this.eventId, place.beatId, patch)
        : updateDialogueBeat(this.project, this.eventId, place.dialogueId, place.beatId, patch),
    );
  }

  private beatLine(line: VesketLine) {
    const n = line.line;
    const kind = line.kind === "direction" ? "direction" : "speech";
    const dialogueId = this.holdingDialogue();
    const entry = line.anchor === undefined ? undefined : this.registry.get(line.anchor);
    let found = entry?.kind === "beat" && line.anchor !== undefined ? this.findBeat(line.anchor) : undefined;
    if (!found) {
      if (line.anchor !== undefined) this.warn(n, `ancla #^${line.anchor} desconocida; se crea un beat nuevo.`);
      const created = this.run(
        `línea ${n}`,
        dialogueId === undefined
          ? createEventBeat(this.project, this.eventId, kind)
          : createDialogueBeat(this.project, this.eventId, dialogueId, kind),
      );
      const beatId = created.selection?.id.slice(`beat:${this.eventId}:`.length);
      found = beatId === undefined ? undefined : this.findBeat(beatId);
      if (!found) return;
    } else if (found.dialogueId !== dialogueId) {
      this.warn(n, "mover beats entre diálogos aún no se soporta desde el texto; se conserva su ubicación.");
    }
    const place: BeatPlace = { beatId: found.beat.id, dialogueId: found.dialogueId };
    const changed = this.changedCondition(line, entry?.kind === "beat" ? entry.condText : undefined, "condición del beat no reconocida; se conserva.");
    if (changed) this.updateBeat(place, { displayCondition: changed.value }, `línea ${n}`);
    this.setText(place, line.text ?? "", n);
    if (kind === "speech") this.setSpeaker(place, line, n);
    this.link(nodeIds.beat(this.eventId, place.beatId), line.indent);
    if (kind === "speech") {
      this.speechBeat = place;
      this.speechBeats.set(place.beatId, { place, consequences: [] });
    }
  }

  private currentBeat(place: BeatPlace): DialogueBeat | undefined {
    return this.findBeat(place.beatId)?.beat;
  }

  private setText(place: BeatPlace, text: string, n: number) {
    let beat = this.currentBeat(place);
    if (!beat || beatText(this.project, beat) === text) return;
    if (!beatBlock(this.project, beat)) {
      // A beat whose block is gone would drop the new text; it gets a block of its own first.
      const event = this.event;
      const added = addScriptBlock(this.project, `script:event:${event.id}:dialogue`, `${event.name} dialogue`, beat.kind);
      this.project = added.project;
      this.updateBeat(place, { blockRef: added.blockRef }, `línea ${n}`);
      beat = this.currentBeat(place)!;
    }
    const block = beatBlock(this.project, beat)!;
    const catalog = this.project.localizationCatalog;
    if (catalog) {
      this.project = setLocalizedText(this.project, scriptTextKey(beat.blockRef.scriptId, block), catalog.primaryLocale, text, catalog.primaryLocale);
    } else {
      this.run(`línea ${n}`, updateScriptBlock(this.project, beat.blockRef.scriptId, block.id, { content: text }));
    }
  }

  private setSpeaker(place: BeatPlace, line: VesketLine, n: number) {
    const beat = this.currentBeat(place);
    const block = beat ? beatBlock(this.project, beat) : undefined;
    if (!beat || !block) return;
    const current = block.characterRef ?? block.speakerRef;
    const currentVariant = block.characterVariantId ?? "base";
    const name = line.speaker;
    let speaker: string | undefined;
    if (name === undefined || lower(name) === "narrator") speaker = undefined;
    else if (name === UNKNOWN_SPEAKER_LABEL) speaker = UNKNOWN_SPEAKER_ID;
    else {
      const wanted = lower(name);
      const canon = this.project.canonRefs.find(
        (ref) => lower(ref.id) === wanted || lower(ref.label ?? "") === wanted || (ref.aliases ?? []).some((alias) => lower(alias) === wanted),
      );
      // Local entities and ids without a record are what the script writes for speakers outside the canon.
      const local = this.project.localExplorerEntities.find((entity) => lower(entity.id) === wanted || lower(entity.name ?? "") === wanted);
      speaker = canon?.id ?? local?.id ?? (current !== undefined && lower(current) === wanted ? current : undefined);
      if (speaker === undefined) {
        this.warn(n, `personaje "${name}" no encontrado en el canon; se conserva el actual.`);
        return;
      }
    }
    let variant = "base";
    if (line.variant !== undefined) {
      const wanted = lower(line.variant);
      const frontmatter = this.project.canonRefs.find((ref) => ref.id === speaker)?.frontmatter;
      const match = listCanonVariants(frontmatter).find((candidate) => lower(candidate.id) === wanted || lower(candidate.label) === wanted);
      if (match) variant = match.id;
      else if (speaker === current && lower(currentVariant) === wanted) variant = currentVariant;
      else this.warn(n, `variante "${line.variant}" no encontrada; se usa la base.`);
    }
    if (speaker === current && variant === currentVariant) return;
    this.run(
      `línea ${n}`,
      updateScriptBlock(this.project, beat.blockRef.scriptId, block.id, {
        characterRef: speaker,
        characterVariantId: variant === "base" ? undefined : variant,
      }),
    );
  }

  private consequence(line: VesketLine) {
    const text = line.text ?? "";
    if (!this.bodyStarted && line.indent === 0) this.eventConsequences.push(text);
    else if (this.divert && line.indent > this.divert.depth) this.divert.consequences.push(text);
    else if (this.option && line.indent > this.option.depth) this.outcomes.get(this.option.outcomeId)?.consequences.push(text);
    else if (this.speechBeat) this.speechBeats.get(this.speechBeat.beatId)?.consequences.push(text);
    else this.warn(line.line, "las consecuencias solo se aplican bajo opciones o beats de diálogo en esta versión.");
  }

  private noteOrImage(line: VesketLine) {
    const beat = this.speechBeat ? this.speechBeats.get(this.speechBeat.beatId) : undefined;
    if (!beat) {
      this.warn(line.line, "esta línea debe ir después de un beat de diálogo.");
      return;
    }
    if (line.kind === "note") beat.note = line.text ?? "";
    else beat.image = { line: line.line, name: line.text ?? "" };
  }

  /** New consequences from their texts, or nothing when one cannot be read; unchanged unreadable lines keep theirs. */
  private readConsequences(texts: readonly string[], before: readonly string[], current: readonly Consequence[]): Consequence[] | undefined {
    const result: Consequence[] = [];
    for (const [index, text] of texts.entries()) {
      const parsed = parseConsequenceText(text);
      if (parsed.status === "ok") result.push(parsed.consequence);
      else if (before[index] === text && current[index] !== undefined) result.push(current[index]);
      else return undefined;
    }
    return result;
  }

  finish(): void {
    const event = () => this.event;
    const registryEvent = this.registry.get(this.eventId);

    // An event condition without its line is gone.
    if (!this.eventConditionSeen && registryEvent?.condText !== undefined) {
      this.run("event", updateEvent(this.project, this.eventId, { availability: undefined }));
    }

    const beforeEvent = registryEvent?.consTexts ?? [];
    if (!sameTexts(this.eventConsequences, beforeEvent)) {
      const parsed = this.eventConsequences.map((text) => parseConsequenceText(text));
      if (parsed.some((result) => result.status !== "ok")) {
        this.warnings.push("Consecuencia del evento no reconocida; se conserva la lógica existente.");
      } else {
        const consequences = parsed.map((result) => (result.status === "ok" ? result.consequence : undefined)!);
        this.run("event", updateEvent(this.project, this.eventId, { consequences }));
      }
    }

    for (const [beatId, written] of this.speechBeats) {
      const beat = this.currentBeat(written.place);
      if (!beat) continue;
      const label = `beat #^${beatId}`;
      // An empty note is not written, so it reads back as none.
      const note = written.note || undefined;
      if ((beat.directorNote || undefined) !== note) this.updateBeat(written.place, { directorNote: note }, label);
      const before = this.registry.get(beatId)?.kind === "beat" ? (this.registry.get(beatId)?.consTexts ?? []) : [];
      if (!sameTexts(written.consequences, before)) {
        const consequences = this.readConsequences(written.consequences, before, beat.consequences ?? []);
        if (consequences === undefined) this.warnings.push(`Consecuencia no reconocida en el beat #^${beatId}; se conserva la lógica existente.`);
        else this.updateBeat(written.place, { consequences }, label);
      }
      this.setImage(written.place, written.image, label);
    }

    for (const [outcomeId, written] of this.outcomes) {
      const outcome = event().decisions.find((d) => d.id === written.decisionId)?.outcomes.find((o) => o.id === outcomeId);
      if (!outcome) continue;
      const before = this.registry.get(outcomeId)?.kind === "outcome" ? (this.registry.get(outcomeId)?.consTexts ?? []) : [];
      if (sameTexts(written.consequences, before)) continue;
      const consequences = this.readConsequences(written.consequences, before, outcome.consequences ?? []);
      if (consequences === undefined) {
        this.warnings.push(`Consecuencia no reconocida en la opción "${written.text}"; se conserva la lógica existente.`);
      } else {
        this.run(`option #^${outcomeId}`, updateOutcome(this.project, this.eventId, written.decisionId, outcomeId, { consequences }));
      }
    }

    this.deleteMissing();
    const kept = this.applyDiverts();
    this.applyLinks(kept);
    for (const [anchor, entry] of this.registry) {
      if (entry.kind !== "transition" || kept.has(anchor)) continue;
      if (event().transitions.some((transition) => transition.id === anchor)) this.run("transition", deleteTransition(this.project, anchor));
    }
  }

  private setImage(place: BeatPlace, image: { line: number; name: string } | undefined, label: string) {
    const beat = this.currentBeat(place);
    if (!beat) return;
    if (!image) {
      if (beat.sceneImage) this.updateBeat(place, { sceneImage: undefined }, label);
      return;
    }
    const wanted = lower(image.name);
    if (beat.sceneImage && lower(beat.sceneImage.assetId) === wanted) return;
    const asset = this.project.assets.find((candidate) => lower(candidate.name) === wanted) ?? this.project.assets.find((candidate) => lower(candidate.id) === wanted);
    if (!asset) {
      this.warnings.push(`Imagen "${image.name}" no encontrada entre los assets; se conserva la actual.`);
      return;
    }
    if (beat.sceneImage?.assetId === asset.id) return;
    const id = beat.sceneImage?.id ?? `scene:${beat.id}:${asset.id}`;
    this.updateBeat(place, { sceneImage: { id, assetId: asset.id } }, label);
  }

  private deleteMissing() {
    const missing = [...this.registry].filter(([anchor, entry]) => entry.kind !== "transition" && entry.kind !== "event" && !this.seen.has(anchor));
    const byKind = (kind: VesketRegistryEntry["kind"]) => missing.filter(([, entry]) => entry.kind === kind);
    for (const [anchor] of byKind("trigger")) this.warnings.push(`El trigger #^${anchor} no se elimina desde el texto; usa el canvas.`);
    for (const [anchor] of byKind("beat")) {
      const found = this.findBeat(anchor);
      if (!found) continue;
      this.run(
        `beat #^${anchor}`,
        found.dialogueId === undefined
          ? deleteEventBeat(this.project, this.eventId, anchor)
          : deleteDialogueBeat(this.project, this.eventId, found.dialogueId, anchor),
      );
    }
    for (const [anchor, entry] of byKind("outcome")) {
      const decisionId = entry.container ?? "";
      if (!this.event.decisions.find((d) => d.id === decisionId)?.outcomes.some((o) => o.id === anchor)) continue;
      this.dropTransitionsAt([nodeIds.outcome(this.eventId, decisionId, anchor)]);
      this.run(`option #^${anchor}`, deleteOutcome(this.project, this.eventId, decisionId, anchor));
    }
    for (const [anchor] of byKind("decision")) {
      const decision = this.event.decisions.find((candidate) => candidate.id === anchor);
      if (!decision) continue;
      this.dropTransitionsAt([nodeIds.decision(this.eventId, anchor), ...decision.outcomes.map((o) => nodeIds.outcome(this.eventId, anchor, o.id))]);
      this.run(`decision #^${anchor}`, deleteDecision(this.project, this.eventId, anchor));
    }
    for (const [anchor] of byKind("dialogue")) {
      const dialogue = this.event.dialogues.find((candidate) => candidate.id === anchor);
      if (!dialogue) continue;
      if (dialogue.beats.length > 0) this.warnings.push(`El diálogo "${dialogue.title}" aún tiene beats sin eliminar; se conserva.`);
      else this.run(`dialogue #^${anchor}`, deleteDialogue(this.project, this.eventId, anchor));
    }
  }

  private dropTransitionsAt(nodes: readonly string[]) {
    const set = new Set(nodes);
    for (const transition of this.event.transitions.filter((t) => set.has(t.from) || set.has(t.to))) {
      this.run("transition", deleteTransition(this.project, transition.id));
    }
  }

  /** The node a divert points at, or nothing (with a warning) when it names nothing usable. */
  private divertTarget(line: VesketLine, current: Transition | undefined): string | undefined {
    const target = line.divertTarget!;
    const n = line.line;
    if (target.type === "caret") {
      const event = this.event;
      const candidates = [
        ...event.dialogueBeats.filter((beat) => beat.id === target.value).map((beat) => nodeIds.beat(event.id, beat.id)),
        ...event.dialogues.flatMap((dialogue) => dialogue.beats).filter((beat) => beat.id === target.value).map((beat) => nodeIds.beat(event.id, beat.id)),
        ...event.dialogues.filter((dialogue) => dialogue.id === target.value).map((dialogue) => nodeIds.dialogue(event.id, dialogue.id)),
        ...event.decisions.filter((decision) => decision.id === target.value).map((decision) => nodeIds.decision(event.id, decision.id)),
      ];
      if (candidates.length === 0) this.warn(n, `destino ^${target.value} no encontrado.`);
      return current && candidates.includes(current.to) ? current.to : candidates[0];
    }
    if (target.type === "event-name") {
      const wanted = lower(target.value);
      const candidates = this.project.events.filter((event) => lower(event.name) === wanted || lower(event.id) === wanted).map((event) => event.id);
      if (candidates.length === 0) this.warn(n, `evento "${target.value}" no encontrado.`);
      return current && candidates.includes(current.to) ? current.to : candidates[0];
    }
    if (target.value === "END" || target.value === "DONE") {
      this.warn(n, "el final de un evento se define con su categoría terminal, no con `-> END`; la línea se ignora.");
      return undefined;
    }
    return target.value;
  }

  private applyDiverts(): Set<string> {
    const kept = new Set<string>();
    for (const divert of this.diverts) {
      const { line } = divert;
      const n = line.line;
      const anchored = this.known(line.anchor, "transition");
      const existing = anchored ? this.event.transitions.find((transition) => transition.id === line.anchor) : undefined;
      if (existing) kept.add(existing.id);
      const target = this.divertTarget(line, existing);
      if (target === undefined) continue;
      if (existing) {
        const patch: Partial<Transition> = {};
        if (existing.to !== target) Object.assign(patch, { to: target });
        if (existing.from !== divert.source) Object.assign(patch, { from: divert.source });
        const condition = this.changedCondition(line, anchored?.condText, "condición del divert no reconocida; se conserva.");
        if (condition) Object.assign(patch, { conditions: condition.value });
        if (!sameTexts(divert.consequences, anchored?.consTexts ?? [])) {
          const consequences = this.readConsequences(divert.consequences, anchored?.consTexts ?? [], existing.consequences ?? []);
          if (consequences === undefined) this.warn(n, "consecuencia del divert no reconocida; se conserva.");
          else Object.assign(patch, { consequences });
        }
        if (Object.keys(patch).length > 0) this.run(`línea ${n}`, updateTransition(this.project, existing.id, patch));
        continue;
      }
      const created = this.run(`línea ${n}`, createTransition(this.project, this.eventId, divert.source, target));
      const id = created.selection?.id.slice("edge:transition:".length);
      if (id === undefined) continue;
      kept.add(id);
      const patch: Partial<Transition> = {};
      if (line.condText !== undefined) {
        const parsed = parseConditionText(line.condText);
        if (parsed.status === "ok") Object.assign(patch, { conditions: parsed.condition });
        else if (parsed.status === "unrecognised") this.warn(n, "condición del divert no reconocida; se ignora.");
      }
      if (divert.consequences.length > 0) {
        const consequences = this.readConsequences(divert.consequences, [], []);
        if (consequences === undefined) this.warn(n, "consecuencia del divert no reconocida; se ignora.");
        else Object.assign(patch, { consequences });
      }
      if (Object.keys(patch).length > 0) this.run(`línea ${n}`, updateTransition(this.project, id, patch));
    }
    return kept;
  }

  private applyLinks(kept: Set<string>) {
    const links = [...this.links];
    this.roots.forEach((root, index) => {
      if (root.rootSource === "entry" || (index === 0 && root.rootSource === undefined)) links.push({ from: this.eventId, to: root.node });
      else if (root.rootSource !== "boundary" && root.rootSource !== "orphan") this.warnings.push(NEW_CHAIN_WARNING);
      if (root.rootSource === "boundary") {
        // The chain still hangs from its boundary port, which the text does not show.
        const port = `boundary:${this.eventId}:input:`;
        for (const transition of this.event.transitions) if (transition.to === root.node && transition.from.startsWith(port)) kept.add(transition.id);
      }
    });
    for (const link of links) {
      const existing = this.event.transitions.find((transition) => transition.from === link.from && transition.to === link.to);
      if (existing) {
        kept.add(existing.id);
        continue;
      }
      const created = this.run("flow", createTransition(this.project, this.eventId, link.from, link.to));
      const id = created.selection?.id.slice("edge:transition:".length);
      if (id !== undefined) kept.add(id);
    }
  }
}

function sameTexts(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((text, index) => text === b[index]);
}

export function applyVesket(project: StoryProject, eventId: string, text: string): VesketApplyResult {
  const parsed = parseVesket(text);
  if (parsed.errors.length > 0) return { project, errors: parsed.errors, warnings: [], changed: false };
  if (!findEvent(project, eventId)) return { project, errors: [{ line: 1, message: MISSING_EVENT_ERROR }], warnings: [], changed: false };
  const { registry } = serializeEvent(project, eventId);
  const applier = new VesketApplier(project, eventId, registry);
  applier.walk(parsed.lines);
  if (applier.errors.length > 0) return { project, errors: applier.errors, warnings: applier.warnings, changed: false };
  applier.finish();
  const changed = applier.project !== project;
  return {
    project: applier.project,
    errors: [],
    warnings: applier.warnings,
    changed,
    ...(changed ? { message: APPLIED_MESSAGE } : {}),
  };
}
