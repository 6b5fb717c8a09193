import { describe, expect, it } from "vitest";
import { promptConfirmLabel, type StoryPromptKind } from "./storyPrompts";

describe("prompt confirm buttons", () => {
  it.each<[StoryPromptKind, string]>([
    ["saveInspectorTabGroup", "Save"],
    ["renameStory", "Rename"],
    ["renameSequence", "Rename"],
    ["createStory", "Create"],
    ["createSequence", "Create"],
    ["createDialogue", "Create"],
    ["createDialogueFromSelection", "Create"],
  ])("%s reads %s", (kind, label) => {
    expect(promptConfirmLabel(kind)).toBe(label);
  });
});
