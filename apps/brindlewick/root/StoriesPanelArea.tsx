// The Stories panel's slot: the story and sequence rows the root's flows need, until the full panel is
// mounted here.
import type { StoryProject } from "../model/project";
import { findSequence, getActiveSequenceId } from "../model/lookups";
import type { StoryManifestEntry } from "../../universe/storyLayout";

export interface StoriesPanelAreaProps {
  readonly project: StoryProject;
  readonly stories: readonly StoryManifestEntry[];
  readonly activeStoryId: string | undefined;
  readonly onStoryChange: (storyId: string) => void;
  readonly onCreateStory: () => void;
  readonly onRenameStory: () => void;
  readonly onDeleteStory: () => void;
  readonly onCreateSequence: () => void;
}

export function StoriesPanelArea(props: StoriesPanelAreaProps) {
  const { project, stories, activeStoryId } = props;
  const sequence = findSequence(project, getActiveSequenceId(project));
  return (
    <div
      className="stories-panel-area"
      data-onboarding-target="brindlewick.stories-panel"
    >
      <label className="story-row">
        <span>Story</span>
        <select
          aria-label="Select active story"
          data-onboarding-target="brindlewick.story-selector"
          value={activeStoryId ?? ""}
          onChange={(event) =>
            event.target.value && props.onStoryChange(event.target.value)
          }
        >
          <option value="">None</option>
          {stories.map((story) => (
            <option key={story.id} value={story.id}>
              {story.name}
            </option>
          ))}
        </select>
      </label>
      <div className="story-row-actions">
        <button
          type="button"
          className="vorne-button"
          data-onboarding-target="brindlewick.create-story"
          onClick={props.onCreateStory}
        >
          Create story
        </button>
        <button
          type="button"
          className="vorne-button"
          disabled={!activeStoryId}
          onClick={props.onRenameStory}
        >
          Rename story
        </button>
        <button
          type="button"
          className="vorne-button"
          disabled={stories.length <= 1}
          onClick={props.onDeleteStory}
        >
          Delete story
        </button>
      </div>
      {activeStoryId && (
        <div className="story-row-actions">
          <button
            type="button"
            className="vorne-button"
            data-onboarding-target="brindlewick.create-sequence"
            onClick={props.onCreateSequence}
          >
            Create sequence
          </button>
          <span className="story-sequence-count">
            {sequence
              ? `${sequence.eventIds.length} events`
              : "No sequence loaded"}
          </span>
        </div>
      )}
    </div>
  );
}
