// Which event's script is open in place of the canvas, and the path back out of it.
import type { StoryCanvasNode } from "../model/canvas/canvasGraphTypes";
import { eventIdOfNode } from "../model/canvas/canvasNodes";
import {
  scopeBreadcrumbs,
  type Breadcrumb,
} from "../model/canvas/scopeNavigation";
import { scriptTextKey } from "../model/localisation";
import { findEvent } from "../model/lookups";
import type { StoryProject } from "../model/project";
import { isRecord } from "../model/recordAccess";

export interface EventScriptTarget {
  readonly eventId: string;
  /** The text of the beat the script was opened from. */
  readonly textKey?: string;
}

/** The script a beat node opens: its event's, at the beat's text. */
export function scriptTargetOfNode(
  node: StoryCanvasNode,
): EventScriptTarget | undefined {
  const eventId = eventIdOfNode(node);
  if (!eventId) return undefined;
  const { beat, block } = node.data.details;
  const scriptId =
    isRecord(beat) && isRecord(beat.blockRef)
      ? beat.blockRef.scriptId
      : undefined;
  const textKey =
    typeof scriptId === "string" &&
    isRecord(block) &&
    typeof block.id === "string"
      ? scriptTextKey(scriptId, {
          id: block.id,
          ...(typeof block.textKey === "string"
            ? { textKey: block.textKey }
            : {}),
        })
      : undefined;
  return textKey === undefined ? { eventId } : { eventId, textKey };
}

/**
 * The target still shown: an event that is gone (undone, deleted, another story) closes its script,
 * so the main area never stays empty.
 */
export const openScriptTarget = (
  project: StoryProject | undefined,
  target: EventScriptTarget | undefined,
): EventScriptTarget | undefined =>
  project && target && findEvent(project, target.eventId) ? target : undefined;

/** The crumbs above an event's script: its sequence, then its events from the outermost down. */
export const scriptBreadcrumbs = (
  project: StoryProject,
  eventId: string,
): Breadcrumb[] => scopeBreadcrumbs(project, { kind: "event", id: eventId });
