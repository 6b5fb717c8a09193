/** What the story editor has selected; the root, canvas, inspector and panels pass it between them. */
export type StorySelectionType =
  | "node"
  | "edge"
  | "canon"
  | "file"
  | "dataObject"
  | "canonSuggestion"
  | "explorerEntity"
  | "explorerType"
  | "explorerProperty";

export interface StorySelection {
  readonly type: StorySelectionType;
  readonly id: string;
  readonly source?: string;
}
