/** Accent colours of events and branches: their own, else the settings', else one picked by hashing the id. */
import type {
  Branch,
  EventCategory,
  StoryEvent,
  StoryProject,
} from "../project";
import { asRecord, optionalText } from "../recordAccess";

export type NodeColors = Readonly<Record<string, string>>;

const PALETTE = [
  "#4f8cff",
  "#2da66f",
  "#c7832f",
  "#b062d6",
  "#d45d78",
  "#19a7a1",
  "#8d93ff",
  "#7ca83a",
] as const;
const EVENT_TYPE_COLORS: Readonly<Record<string, string>> = {
  normal: "#4f8cff",
  exploration: "#2da66f",
  final: "#d45d78",
};

/** h = 31 h + code unit in 32 bits, as a non-negative number. */
export function hashString(text: string): number {
  let hash = 0;
  for (let index = 0; index < text.length; index += 1)
    hash = (Math.imul(hash, 31) + text.charCodeAt(index)) | 0;
  return Math.abs(hash);
}

const paletteColor = (text: string) =>
  PALETTE[hashString(text) % PALETTE.length];

export function eventAccentColor(
  category: EventCategory | undefined,
  event: Pick<StoryEvent, "type">,
  nodeColors: NodeColors | undefined,
): string {
  return (
    optionalText(asRecord(category).color) ||
    nodeColors?.event ||
    EVENT_TYPE_COLORS[event.type] ||
    paletteColor(event.type)
  );
}

export function branchAccentColor(
  branch: Branch | undefined,
  branchRef: string | undefined,
  nodeColors: NodeColors | undefined,
): string | undefined {
  const own = optionalText(asRecord(branch).color);
  if (own) return own;
  if (branchRef) return paletteColor(branchRef);
  return nodeColors?.branch;
}

export function categoryOf(
  project: StoryProject,
  type: string,
): EventCategory | undefined {
  return project.eventCategories.find((category) => category.id === type);
}
