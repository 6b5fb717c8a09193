// The name prompts and confirmations that lead to the story flows and to a new sequence.
import { useCallback, useRef, useState, type ReactNode } from "react";
import {
  StoryConfirmDialog,
  StoryPromptDialog,
} from "../../chrome/StoryDialogs";
import {
  createSequence,
  deleteSequence,
  updateSequence,
} from "../../model/editStructure";
import { findSequence } from "../../model/lookups";
import type { StateStore } from "../stateStore";
import { promptConfirmLabel } from "../storyPrompts";
import type { StoryCommits } from "../storyCommits";
import type { StoryRootState } from "../storyRootState";

type PromptKind =
  "createStory" | "renameStory" | "createSequence" | "renameSequence";
interface PromptRequest {
  readonly kind: PromptKind;
  readonly title: string;
  readonly label: string;
  readonly initialValue: string;
  readonly sequenceId?: string;
}
interface ConfirmRequest {
  readonly kind: "deleteStory" | "deleteSequence";
  readonly title: string;
  readonly message: string;
  /** The story or the sequence the confirmation removes. */
  readonly id: string;
}

const NO_SEQUENCE = "No sequence is selected.";

export function useStoryDialogs(deps: {
  readonly store: StateStore<StoryRootState>;
  readonly commits: StoryCommits;
  readonly universe: {
    createStory(name: string): Promise<void>;
    renameStory(name: string): Promise<void>;
    deleteStory(id: string): Promise<void>;
  };
  readonly showStatus: (text: string) => void;
}) {
  const depsRef = useRef(deps);
  depsRef.current = deps;
  const [prompt, setPrompt] = useState<PromptRequest | null>(null);
  const [confirm, setConfirm] = useState<ConfirmRequest | null>(null);

  const askCreateStory = useCallback(
    () =>
      setPrompt({
        kind: "createStory",
        title: "Create Story",
        label: "Story name",
        initialValue: "Branching Story",
      }),
    [],
  );
  const askRenameStory = useCallback(() => {
    const { workspace, project } = depsRef.current.store.get();
    const story = workspace?.activeStory;
    if (!story || workspace.createdDefaultStory) {
      setPrompt({
        kind: "createStory",
        title: "Create Story",
        label: "Story name",
        initialValue: project?.name || "Branching Story",
      });
      return;
    }
    setPrompt({
      kind: "renameStory",
      title: "Rename Story",
      label: "Story name",
      initialValue: story.name,
    });
  }, []);
  const askDeleteStory = useCallback(() => {
    const { workspace } = depsRef.current.store.get();
    const story = workspace?.activeStory;
    if (!story || workspace.manifest.stories.length <= 1) {
      depsRef.current.showStatus(
        "Cannot delete the only story in this universe.",
      );
      return;
    }
    setConfirm({
      kind: "deleteStory",
      title: "Delete Story",
      message: `Remove "${story.name}" from this universe? The story file will remain on disk for safety.`,
      id: story.id,
    });
  }, []);
  const askRenameSequence = useCallback((sequenceId: string) => {
    const { store, showStatus } = depsRef.current;
    const project = store.get().project;
    const sequence = project && findSequence(project, sequenceId);
    if (!sequence) return showStatus(NO_SEQUENCE);
    setPrompt({
      kind: "renameSequence",
      title: "Rename Sequence",
      label: "Sequence name",
      initialValue: sequence.name,
      sequenceId: sequence.id,
    });
  }, []);
  const askDeleteSequence = useCallback((sequenceId: string) => {
    const { store, showStatus } = depsRef.current;
    const project = store.get().project;
    const sequence = project && findSequence(project, sequenceId);
    if (!sequence) return showStatus(NO_SEQUENCE);
    const count = sequence.eventIds.length;
    setConfirm({
      kind: "deleteSequence",
      title: "Delete Sequence",
      message: `Delete "${sequence.name}" and its ${count} ${count === 1 ? "event" : "events"}? Links to those events will be removed.`,
      id: sequence.id,
    });
  }, []);
  const askCreateSequence = useCallback(() => {
    const { workspace } = depsRef.current.store.get();
    if (!workspace || workspace.createdDefaultStory) askCreateStory();
    else
      setPrompt({
        kind: "createSequence",
        title: "Create Sequence",
        label: "Sequence name",
        initialValue: "New Sequence",
      });
  }, [askCreateStory]);

  const answer = (name: string) => {
    const request = prompt;
    setPrompt(null);
    if (!request) return;
    const { universe, commits, store } = depsRef.current;
    if (request.kind === "createStory") void universe.createStory(name);
    else if (request.kind === "renameStory") void universe.renameStory(name);
    else {
      const project = store.get().project;
      if (!project) return;
      if (request.kind === "createSequence")
        void commits.commitProjectChange(
          "Created sequence",
          createSequence(project, name),
        );
      else if (request.sequenceId)
        void commits.commitProjectChange(
          "Saved structural change",
          updateSequence(project, request.sequenceId, { name }),
        );
    }
  };

  const render = (): ReactNode => (
    <>
      <StoryPromptDialog
        open={prompt !== null}
        title={prompt?.title ?? ""}
        label={prompt?.label}
        initialValue={prompt?.initialValue}
        confirmLabel={promptConfirmLabel(prompt?.kind ?? "createStory")}
        onConfirm={answer}
        onCancel={() => setPrompt(null)}
      />
      <StoryConfirmDialog
        open={confirm !== null}
        title={confirm?.title ?? ""}
        message={confirm?.message ?? ""}
        onConfirm={() => {
          const request = confirm;
          setConfirm(null);
          if (request?.kind === "deleteStory")
            void depsRef.current.universe.deleteStory(request.id);
          const project = depsRef.current.store.get().project;
          if (request?.kind === "deleteSequence" && project)
            void depsRef.current.commits.commitProjectChange(
              "Deleted sequence",
              deleteSequence(project, request.id),
            );
        }}
        onCancel={() => setConfirm(null)}
      />
    </>
  );

  return {
    askCreateStory,
    askRenameStory,
    askDeleteStory,
    askCreateSequence,
    askRenameSequence,
    askDeleteSequence,
    render,
  };
}
