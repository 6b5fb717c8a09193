/** Transition order, mode and role: the rule applied on load and the stricter one applied after edits. */
import { countConditions, type VariableRef } from "./logic";
import { withNormalizedLogic } from "./logicMirror";
import type { StoryProject, Transition } from "./project";
import { compact, isRecord, omitKeys, type JsonRecord } from "./recordAccess";

const TRANSITION_LOGIC = { conditionKey: "conditions", consequences: true } as const;

/** Sorts each source's transitions while leaving the slots of the list to their sources, so other sources keep their places. */
function sortPerSource(
  transitions: readonly JsonRecord[],
  compare: (a: { record: JsonRecord; index: number }, b: { record: JsonRecord; index: number }) => number,
): { record: JsonRecord; position: number; siblings: number }[] {
  const bySource = new Map<string, { record: JsonRecord; index: number }[]>();
  transitions.forEach((record, index) => {
    const key = String(record.from ?? "");
    const group = bySource.get(key) ?? [];
    group.push({ record, index });
    bySource.set(key, group);
  });
  const sorted = new Map<string, { record: JsonRecord; index: number }[]>();
  for (const [key, group] of bySource) sorted.set(key, [...group].sort((a, b) => compare(a, b) || a.index - b.index));
  const taken = new Map<string, number>();
  return transitions.map((record) => {
    const key = String(record.from ?? "");
    const group = sorted.get(key) ?? [];
    const position = taken.get(key) ?? 0;
    taken.set(key, position + 1);
    return { record: group[position].record, position, siblings: group.length };
  });
}

const fallbackLast = (a: JsonRecord, b: JsonRecord) =>
  (a.mode === "fallback" ? 1 : 0) - (b.mode === "fallback" ? 1 : 0);

function carriesLogic(record: JsonRecord): boolean {
  const logic = isRecord(record.logic) ? record.logic : {};
  return (
    countConditions(record.conditions as never) > 0 ||
    (Array.isArray(record.consequences) && record.consequences.length > 0) ||
    (Array.isArray(logic.rules) && logic.rules.length > 0) ||
    (typeof record.function === "string" && record.function !== "")
  );
}

/** A fallback is taken when nothing else is, so it holds no condition of its own. */
function withoutFallbackConditions(record: JsonRecord): JsonRecord {
  if (record.mode !== "fallback") return record;
  const withoutWhen = omitKeys(record, ["conditions"]);
  if (isRecord(record.logic)) {
    const logic = omitKeys(record.logic, ["when"]);
    if (Object.keys(logic).length > 0) withoutWhen.logic = logic;
    else delete withoutWhen.logic;
  }
  return withoutWhen;
}

function asFlow(record: JsonRecord): JsonRecord {
  return omitKeys(record, ["logic", "conditions", "consequences"]);
}

/** Order on load: per source, fallbacks last, then by `order` (missing: list position); explicit roles are kept. */
export function loadTransitions(transitions: readonly unknown[], variables: readonly VariableRef[]): Transition[] {
  const records = transitions.filter(isRecord);
  const sorted = sortPerSource(records, (a, b) => {
    const orderA = typeof a.record.order === "number" ? a.record.order : a.index;
    const orderB = typeof b.record.order === "number" ? b.record.order : b.index;
    return fallbackLast(a.record, b.record) || orderA - orderB;
  });
  return sorted.map(({ record, position, siblings }) => {
    const mode = record.mode === undefined || record.mode === null || record.mode === "" ? "conditional" : record.mode;
    const withLogic = withNormalizedLogic({ ...record, order: position, mode }, String(record.id ?? ""), variables, TRANSITION_LOGIC);
    const role =
      record.role === "flow" || record.role === "route"
        ? record.role
        : siblings > 1 || mode === "fallback" || carriesLogic(withLogic)
          ? "route"
          : "flow";
    const shaped = { ...withLogic, role };
    return (role === "flow" ? asFlow(shaped) : withoutFallbackConditions(shaped)) as unknown as Transition;
  });
}

/** Order after an edit: one fallback per source at most, and the role follows from what the transition carries. */
export function normalizeTransitions(
  transitions: readonly Transition[],
  project: Pick<StoryProject, "logicVariables">,
): Transition[] {
  const byOrder = (a: { record: JsonRecord }, b: { record: JsonRecord }) => {
    const orderA = typeof a.record.order === "number" ? a.record.order : 0;
    const orderB = typeof b.record.order === "number" ? b.record.order : 0;
    return fallbackLast(a.record, b.record) || orderA - orderB;
  };
  // Later fallbacks of a source become conditional first, then the list is sorted again, so the one fallback
  // stays last: sorted once, a demoted fallback would sit after the routes and move on the next load.
  const fallbackSeen = new Set<string>();
  const demoted = new Set<JsonRecord>();
  for (const { record } of sortPerSource(transitions.filter(isRecord) as unknown as JsonRecord[], byOrder)) {
    if (record.mode !== "fallback") continue;
    const source = String(record.from ?? "");
    if (fallbackSeen.has(source)) demoted.add(record);
    fallbackSeen.add(source);
  }
  const records = (transitions.filter(isRecord) as unknown as JsonRecord[]).map((record) =>
    demoted.has(record) ? { ...record, mode: "conditional" } : record,
  );
  const sorted = sortPerSource(records, byOrder);
  return sorted.map(({ record, position, siblings }) => {
    const mode = record.mode === "fallback" ? "fallback" : "conditional";
    const withLogic = withNormalizedLogic({ ...record, mode }, String(record.id ?? ""), project.logicVariables ?? [], TRANSITION_LOGIC);
    const isRoute = siblings > 1 || mode === "fallback" || carriesLogic(withLogic);
    if (!isRoute) {
      return compact({
        id: record.id,
        from: record.from,
        to: record.to,
        role: "flow",
        order: 0,
        mode: "conditional",
        source: record.source,
        label: record.label,
      }) as unknown as Transition;
    }
    return withoutFallbackConditions({ ...withLogic, role: "route", order: position }) as unknown as Transition;
  });
}
