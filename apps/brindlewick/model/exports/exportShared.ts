/** What several export formats read the same way: ink names, a record's logic, canon details, image assets. */
import { orderTransitions, type Conditions, type Consequence, type LogicBundle } from "../logic";
import type { StoryEvent, StoryProject, Transition } from "../project";
import { asRecord, optionalText } from "../recordAccess";

/** An identifier ink accepts: letters, digits and "_" only, never empty. */
export function inkName(id: string): string {
  const name = id.replace(/[^a-zA-Z0-9_]/g, "_").replace(/^_+|_+$/g, "");
  return name === "" ? "node" : name;
}

/** Knot name of every event: its ink name, numbered "_2", "_3" ... when an earlier event already has it. */
export function inkKnotNames(project: StoryProject): Map<string, string> {
  const names = new Map<string, string>();
  const taken = new Set<string>();
  for (const event of project.events) {
    if (names.has(event.id)) continue;
    const base = inkName(event.id);
    let name = base;
    for (let n = 2; taken.has(name); n += 1) name = `${base}_${n}`;
    taken.add(name);
    names.set(event.id, name);
  }
  return names;
}

interface LogicCarrier {
  readonly availability?: Conditions;
  readonly displayCondition?: Conditions;
  readonly conditions?: Conditions;
  readonly consequences?: readonly Consequence[];
  readonly logic?: LogicBundle;
}

/** The record's `when`, else its stored condition field. */
export function recordConditions(record: LogicCarrier): Conditions | undefined {
  return record.logic?.when ?? record.availability ?? record.displayCondition ?? record.conditions;
}

export function recordConsequences(record: LogicCarrier): readonly Consequence[] | undefined {
  return record.logic?.then ?? record.consequences;
}

/** Transitions leaving one node, fallbacks last, then by `order`. */
export function transitionsFrom(event: StoryEvent, nodeId: string): Transition[] {
  return orderTransitions(event.transitions.filter((transition) => transition.from === nodeId));
}

export function canonRefDetails(project: StoryProject, event: StoryEvent) {
  return (event.canonRefs ?? []).flatMap((id) => {
    const ref = project.canonRefs.find((candidate) => candidate.id === id);
    if (!ref) return [];
    const loose = asRecord(ref);
    return [
      {
        id: ref.id,
        kind: ref.kind,
        label: ref.label,
        canonSourcePath: ref.canonSourcePath,
        missingIdentity: loose.missingIdentity,
        identityWarning: loose.identityWarning,
      },
    ];
  });
}

function extensionOf(path: string): string {
  const name = path.split("/").pop() ?? "";
  const dot = name.lastIndexOf(".");
  return dot > 0 ? name.slice(dot + 1).toLowerCase() : "";
}

/** An image reference ({`id`, `assetId`}) with its asset's path, name and extension, when the asset is an image. */
export function imageAsset(project: StoryProject, reference: unknown) {
  const record = asRecord(reference);
  const assetId = optionalText(record.assetId);
  const asset = project.assets.find((candidate) => candidate.id === assetId);
  if (!asset || asset.kind !== "image") return undefined;
  return { id: optionalText(record.id) ?? asset.id, assetId: asset.id, path: asset.path, name: asset.name, extension: extensionOf(asset.path || asset.name) };
}
