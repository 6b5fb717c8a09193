/** Built-in data classes, event categories and authoring preferences every project starts from. */
import { humanizeId } from "./ids";
import type { AuthoringPreferences, DataClass, EventCategory, SpeechBeatCounter, StoryProject } from "./project";

export const BUILT_IN_DATA_CLASSES: readonly DataClass[] = [
  {
    id: "class:KnowledgeEntry",
    label: "Knowledge Entry",
    category: "canonProjection",
    roles: ["knowledge", "unlockable", "runtime"],
    fields: [
      { name: "title", type: "text", label: "Title", required: true },
      { name: "body", type: "text", label: "Body" },
      { name: "sourceRef", type: "canonRef", label: "Canon Source" },
      { name: "unlockedByDefault", type: "boolean", label: "Unlocked By Default", defaultValue: false },
    ],
  },
  {
    id: "class:Speaker",
    label: "Speaker",
    category: "narrative",
    roles: ["speaker", "presentation"],
    fields: [
      { name: "displayName", type: "text", label: "Display Name", required: true },
      { name: "canonRef", type: "canonRef", label: "Canon Source" },
      { name: "voice", type: "text", label: "Voice" },
    ],
  },
  {
    id: "class:RuntimeItem",
    label: "Runtime Item",
    category: "runtime",
    roles: ["condition", "inventory", "runtime"],
    fields: [
      { name: "displayName", type: "text", label: "Display Name", required: true },
      { name: "itemId", type: "text", label: "Runtime Item ID", required: true },
      { name: "startsOwned", type: "boolean", label: "Starts Owned", defaultValue: false },
    ],
  },
  {
    id: "class:SceneSetting",
    label: "Scene Setting",
    category: "narrative",
    roles: ["scene", "presentation"],
    fields: [
      { name: "title", type: "text", label: "Title", required: true },
      { name: "canonRef", type: "canonRef", label: "Canon Source" },
      { name: "description", type: "text", label: "Description" },
    ],
  },
  {
    id: "class:QuestFlag",
    label: "Quest Flag",
    category: "runtime",
    roles: ["condition", "state", "runtime"],
    fields: [
      { name: "flag", type: "text", label: "Flag", required: true },
      { name: "initialValue", type: "boolean", label: "Initial Value", defaultValue: false },
    ],
  },
];

export const BUILT_IN_EVENT_CATEGORIES: readonly EventCategory[] = [
  { id: "normal", label: "Event" },
  { id: "final", label: "Final", terminal: true },
];

export function defaultSpeechBeatCounter(): SpeechBeatCounter {
  return { enabled: true, unit: "characters", target: 120 };
}

export function normalizeSpeechBeatCounter(value: unknown): SpeechBeatCounter {
  const given = typeof value === "object" && value !== null ? (value as Record<string, unknown>) : {};
  const target = typeof given.target === "number" && Number.isFinite(given.target)
    ? Math.min(2000, Math.max(1, Math.round(given.target)))
    : 120;
  return {
    enabled: typeof given.enabled === "boolean" ? given.enabled : true,
    unit: given.unit === "words" ? "words" : "characters",
    target,
  };
}

export function normalizeAuthoringPreferences(value: unknown): AuthoringPreferences {
  const given = typeof value === "object" && value !== null ? (value as Record<string, unknown>) : {};
  return { ...given, speechBeatCounter: normalizeSpeechBeatCounter(given.speechBeatCounter) };
}

/** Built-ins overlaid by the project's categories; every event type in use gets a category. */
export function normalizeEventCategories(given: unknown, eventTypes: readonly string[]): EventCategory[] {
  const byId = new Map<string, EventCategory>(BUILT_IN_EVENT_CATEGORIES.map((category) => [category.id, category]));
  for (const raw of Array.isArray(given) ? given : []) {
    if (typeof raw !== "object" || raw === null) continue;
    const category = raw as Record<string, unknown>;
    if (typeof category.id !== "string" || category.id === "") continue;
    const id = category.id;
    const rawLabel = typeof category.label === "string" ? category.label.trim() : "";
    let label = rawLabel === "" ? humanizeId(id) : rawLabel;
    if (id === "normal" && label === "Normal") label = "Event";
    const { terminal: _terminal, ...rest } = category;
    if (id === "final") byId.set(id, { ...rest, id, label, terminal: true });
    else if (id !== "normal" && category.terminal !== undefined) byId.set(id, { ...rest, id, label, terminal: Boolean(category.terminal) });
    else byId.set(id, { ...rest, id, label });
  }
  for (const type of eventTypes) {
    if (type !== "" && !byId.has(type)) byId.set(type, { id: type, label: humanizeId(type) });
  }
  return [...byId.values()];
}

export function isTerminalCategory(project: Pick<StoryProject, "eventCategories">, typeId: string): boolean {
  if (typeId === "final") return true;
  return project.eventCategories.some((category) => category.id === typeId && category.terminal === true);
}
