// The name prompt of a new dialogue on the canvas: made from the create menu, from a connection, or from
// selected beats and decisions. The answer becomes one canvas edit.
import { useState, type ReactNode } from "react";
import { StoryPromptDialog } from "../chrome/StoryDialogs";
import type { Point } from "../model/editResult";
import type { CanvasScope, DialogueMember } from "../model/project";
import type { ConnectionSource } from "../model/canvasRules/narrativeNodes";
import { promptConfirmLabel, type StoryPromptKind } from "./storyPrompts";

export type DialoguePromptRequest =
  | {
      readonly kind: "createDialogue";
      readonly initialValue: string;
      readonly scope: CanvasScope;
      readonly position: Point;
      readonly connected?: ConnectionSource;
    }
  | {
      readonly kind: "createDialogueFromSelection";
      readonly initialValue: string;
      readonly eventId: string;
      readonly members: readonly DialogueMember[];
    };

export function useDialoguePrompt(
  answer: (request: DialoguePromptRequest, name: string) => void,
) {
  const [request, setRequest] = useState<DialoguePromptRequest | null>(null);
  const kind: StoryPromptKind = request?.kind ?? "createDialogue";
  const render = (): ReactNode => (
    <StoryPromptDialog
      open={request !== null}
      title="Create Dialogue"
      label="Dialogue name"
      initialValue={request?.initialValue}
      confirmLabel={promptConfirmLabel(kind)}
      onConfirm={(name) => {
        const asked = request;
        setRequest(null);
        if (asked) answer(asked, name);
      }}
      onCancel={() => setRequest(null)}
    />
  );
  return { ask: setRequest, render };
}
