// What the frame of the story application shows, derived from the open project and its files: names,
// the home's state and counts, and the hosted feedback form's address.
import { findSequence, getActiveSequenceId } from "../model/lookups";
import type { StoryProject } from "../model/project";
import type { StoryUniverseProfile } from "../model/storyCanonIndex";
import type { StoryFileState } from "../storage/storyFileState";
import { getBaseName } from "../../universe/notePath";
import { feedbackFormAddress } from "../../suite/web/ui/feedback/feedbackAddress";

export const STORY_APP_VERSION = "0.3.0";

/** The last segment of a folder or file path; a trailing separator is ignored. */
export function pathName(path: string): string {
  return getBaseName(path.replace(/[/\\]+$/, "")) || path;
}

export function storyUniverseName(
  project: Pick<StoryProject, "name" | "projectId"> | null | undefined,
  profile: Pick<StoryUniverseProfile, "name"> | null | undefined,
): string {
  return profile?.name || project?.name || project?.projectId || "No universe";
}

/** "<universe folder> / <story file>", or the parts that are known. */
export function storyLocationLine(
  fileState: Pick<StoryFileState, "universePath" | "storyPath">,
): string | undefined {
  const parts = [fileState.universePath, fileState.storyPath]
    .filter((part): part is string => !!part)
    .map(pathName);
  return parts.length > 0 ? parts.join(" / ") : undefined;
}

export type StoryDocumentState = "No universe" | "No story yet" | "Ready";

export function storyDocumentState(
  project: StoryProject | null | undefined,
  workspace: { readonly createdDefaultStory: boolean } | null | undefined,
): StoryDocumentState {
  if (!project) return "No universe";
  return workspace?.createdDefaultStory ? "No story yet" : "Ready";
}

export interface StoryHomeMetrics {
  readonly sequences: number;
  readonly branches: number;
  readonly events: number;
  readonly dataObjects: number;
  readonly activeSequence: string;
}

export function storyHomeMetrics(
  project: StoryProject | null | undefined,
): StoryHomeMetrics {
  if (!project)
    return {
      sequences: 0,
      branches: 0,
      events: 0,
      dataObjects: 0,
      activeSequence: "None",
    };
  return {
    sequences: project.sequences.length,
    branches: project.branches.length,
    events: project.events.length,
    dataObjects: project.projectDataObjects.length,
    activeSequence:
      findSequence(project, getActiveSequenceId(project))?.name || "None",
  };
}

/** Recent rows come in one after another. */
export const recentRowDelayMs = (index: number) => 120 + 45 * index;

export const MAX_HOME_FINDINGS = 5;

/** The hosted form's address for this application's report from the given screen. */
export function storyFeedbackAddress(
  formBase: string,
  screen: string,
  platform: string,
  now: Date,
): string {
  return feedbackFormAddress(formBase, {
    appId: "brindlewick",
    version: STORY_APP_VERSION,
    screen,
    platform,
    now,
  });
}

export interface StoryLinks {
  /** The project's source page; empty when this build has none. */
  readonly sourcePage: string;
  /** The hosted feedback form's base address; empty when this build has none. */
  readonly feedbackForm: string;
}

/** Build settings: a build without an address hides the buttons that would need it. */
export function buildStoryLinks(): StoryLinks {
  return {
    sourcePage: (
      (import.meta.env.VITE_PROJECT_PAGE_URL as string | undefined) ?? ""
    ).trim(),
    feedbackForm: (
      (import.meta.env.VITE_FEEDBACK_FORM_URL as string | undefined) ?? ""
    ).trim(),
  };
}
