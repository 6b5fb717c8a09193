/** What the user has selected in the story editor; it travels between the root, canvas, inspector and panels. */
import { isRecord } from "./recordAccess";

export const storySelectionTypes = [
  "node",
  "edge",
  "canon",
  "file",
  "dataObject",
  "canonSuggestion",
  "explorerEntity",
  "explorerType",
  "explorerProperty",
] as const;
export type StorySelectionType = (typeof storySelectionTypes)[number];

export interface StorySelection {
  readonly type: StorySelectionType;
  readonly id: string;
  readonly source?: string;
}

/** A stored selection, or undefined when its id is not text or its type is unknown. */
export function readStorySelection(value: unknown): StorySelection | undefined {
  if (!isRecord(value) || typeof value.id !== "string") return undefined;
  if (!(storySelectionTypes as readonly unknown[]).includes(value.type))
    return undefined;
  return {
    type: value.type as StorySelectionType,
    id: value.id,
    ...(typeof value.source === "string" ? { source: value.source } : {}),
  };
}
