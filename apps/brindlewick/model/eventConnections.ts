/** An event's connections as a list of target events: reading them from its transitions and setting them. */
import type { ProjectEditResult } from "./editResult";
import { updateEvent } from "./editStructure";
import { describeConditions } from "./logic";
import type { StoryEvent, StoryProject, Transition } from "./project";
import {
  asRecord,
  optionalText,
  recordList,
  type JsonRecord,
} from "./recordAccess";

export const CONNECTION_REMOVAL_QUESTION =
  "Removing this event connection will also remove its configured transition. Continue?";

/**
 * The event's own transitions to other events. Transitions between the event's inner nodes (beats,
 * decisions, outcomes) are its path, not its connections, and are never touched here.
 */
function connectionsOf(project: StoryProject, event: StoryEvent): Transition[] {
  const events = new Set(project.events.map((candidate) => candidate.id));
  return event.transitions.filter(
    (transition) =>
      transition.from === event.id &&
      transition.to !== event.id &&
      events.has(transition.to),
  );
}

/** The events this event leads to, each once, in their order. */
export function connectedEventIds(
  project: StoryProject,
  event: StoryEvent,
): string[] {
  return [
    ...new Set(
      connectionsOf(project, event).map((transition) => transition.to),
    ),
  ];
}

function isConfigured(transition: Transition): boolean {
  return (
    describeConditions(transition.conditions).length > 0 ||
    (transition.consequences ?? []).length > 0 ||
    Boolean(transition.label) ||
    Boolean(transition.function)
  );
}

/** Whether leaving out a target would drop a transition the writer configured. */
export function connectionRemovalNeedsConfirm(
  project: StoryProject,
  event: StoryEvent,
  targets: readonly string[],
): boolean {
  return connectionsOf(project, event).some(
    (transition) =>
      !targets.includes(transition.to) && isConfigured(transition),
  );
}

/** Transitions to targets left out are dropped; each new target gets a plain graph transition. */
export function setConnectedEvents(
  project: StoryProject,
  event: StoryEvent,
  targets: readonly string[],
): ProjectEditResult {
  const connections = connectionsOf(project, event);
  const dropped = new Set(
    connections.filter((transition) => !targets.includes(transition.to)),
  );
  const kept = event.transitions.filter(
    (transition) => !dropped.has(transition),
  );
  const existing = new Set(
    connections
      .filter((transition) => !dropped.has(transition))
      .map((transition) => transition.to),
  );
  const added: Transition[] = targets
    .filter((target) => !existing.has(target))
    .map((target, index) => ({
      id: `transition:${event.id}:${target}`,
      from: event.id,
      to: target,
      order: existing.size + index,
      mode: "conditional",
      source: "graph",
    }));
  return updateEvent(project, event.id, { transitions: [...kept, ...added] });
}

export interface ScriptOption {
  readonly id: string;
  readonly label: string;
  readonly detail?: string;
  /** What the event stores when this script is chosen. */
  readonly script: JsonRecord;
}

/** The project's scripts, labelled by their entry section, else source path, else id. */
export function scriptOptions(project: StoryProject): ScriptOption[] {
  return recordList(project.scripts).flatMap((script) => {
    const id = optionalText(script.id);
    if (id === undefined) return [];
    const detail = optionalText(script.format);
    return [
      {
        id,
        label:
          optionalText(script.entry) ?? optionalText(script.sourcePath) ?? id,
        ...(detail !== undefined ? { detail } : {}),
        script,
      },
    ];
  });
}

/** The id of the script the event is bound to, if any. */
export function eventScriptId(event: StoryEvent): string | undefined {
  return optionalText(asRecord(asRecord(event).script).id);
}
