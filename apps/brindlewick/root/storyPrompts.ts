// The name prompts of the story root: which kinds exist and what their confirm button says.
export type StoryPromptKind =
  | "createStory"
  | "renameStory"
  | "createSequence"
  | "renameSequence"
  | "createDialogue"
  | "createDialogueFromSelection"
  | "saveInspectorTabGroup";

export function promptConfirmLabel(kind: StoryPromptKind): string {
  if (kind === "saveInspectorTabGroup") return "Save";
  if (kind === "renameStory" || kind === "renameSequence") return "Rename";
  return "Create";
}
