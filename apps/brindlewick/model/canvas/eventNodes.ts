/** Event nodes as the sequence and event scopes draw them: title, branch subtitle, badges and colours. */
import { findBranch } from "../lookups";
import { isTerminalCategory } from "../projectDefaults";
import type { StoryEvent } from "../project";
import {
  eventBadges,
  eventInfoBadges,
  type AuthoringDisplay,
} from "./canvasBadges";
import type { TextCounter } from "./eventTextCounts";
import {
  branchAccentColor,
  categoryOf,
  eventAccentColor,
} from "./canvasColors";
import type { GraphContext } from "./storyNodes";

export interface EventLook {
  readonly subtitle: string;
  readonly badges: string[];
  readonly infoBadges: ReturnType<typeof eventInfoBadges>;
  readonly category: ReturnType<typeof categoryOf>;
  readonly terminal: boolean;
  readonly branchColor?: string;
  readonly typeColor: string;
  readonly branch: ReturnType<typeof findBranch>;
}

export function branchLabel(
  context: GraphContext,
  event: StoryEvent | undefined,
): string {
  const branch = event?.branchRef
    ? findBranch(context.project, event.branchRef)
    : undefined;
  return branch ? `Branch · ${branch.title}` : "No branch";
}

export function eventLook(
  context: GraphContext,
  event: StoryEvent,
  display: AuthoringDisplay | undefined,
  counter: TextCounter,
): EventLook {
  const { project } = context;
  const branch = event.branchRef
    ? findBranch(project, event.branchRef)
    : undefined;
  const category = categoryOf(project, event.type);
  return {
    subtitle: branch ? `Branch · ${branch.title}` : "No branch",
    badges: eventBadges(project, event, category?.label),
    infoBadges: eventInfoBadges(event, display, counter),
    category,
    terminal: isTerminalCategory(project, event.type),
    branchColor: event.branchRef
      ? branchAccentColor(branch, event.branchRef, context.nodeColors)
      : undefined,
    typeColor: eventAccentColor(category, event, context.nodeColors),
    branch,
  };
}
