/** Grouping canvas nodes into a dialogue and taking them out again: beats and decisions of one event. */
import { eventIdOfNode } from "../canvas/canvasNodes";
import type { StoryCanvasNode } from "../canvas/canvasGraphTypes";
import { dissolveDialogue, groupIntoDialogue } from "../editDialogues";
import { refuse } from "../editResult";
import type { DialogueMember, StoryProject } from "../project";
import {
  CANVAS_COMMIT_LABEL,
  type CanvasContext,
  type CanvasEdit,
} from "./canvasEdit";

export interface DialogueMemberRef {
  readonly eventId: string;
  readonly member: DialogueMember;
}

export function dialogueMemberOf(
  node: StoryCanvasNode,
): DialogueMemberRef | undefined {
  const eventId = eventIdOfNode(node);
  if (eventId === undefined || typeof node.data.details.dialogueId === "string")
    return undefined;
  const kind = node.data.kind;
  const record = (
    kind === "decision" ? node.data.details.decision : node.data.details.beat
  ) as { id?: unknown; dialogueId?: unknown } | undefined;
  if (typeof record?.id !== "string" || typeof record.dialogueId === "string")
    return undefined;
  if (kind === "decision")
    return { eventId, member: { kind: "decision", id: record.id } };
  if (kind === "speechBeat" || kind === "directionBeat")
    return { eventId, member: { kind: "beat", id: record.id } };
  return undefined;
}

export function canGroupIntoDialogue(
  nodes: readonly StoryCanvasNode[],
  ids: readonly string[],
): boolean {
  if (ids.length === 0) return false;
  const members = ids.map((id) => {
    const node = nodes.find((candidate) => candidate.id === id);
    return node ? dialogueMemberOf(node) : undefined;
  });
  if (members.some((member) => member === undefined)) return false;
  return new Set(members.map((member) => member!.eventId)).size === 1;
}

/** What the grouping prompt needs: the event and its members, or the refusal when they are not one event's. */
export function dialogueGroupOf(
  nodes: readonly StoryCanvasNode[],
  ids: readonly string[],
):
  | { readonly eventId: string; readonly members: readonly DialogueMember[] }
  | { readonly refusal: string } {
  if (!canGroupIntoDialogue(nodes, ids))
    return { refusal: "Dialogue members must belong to the same event." };
  const refs = ids.map((id) =>
    dialogueMemberOf(nodes.find((node) => node.id === id)!)!,
  );
  return {
    eventId: refs[0]!.eventId,
    members: refs.map((ref) => ref.member),
  };
}

export function groupDialogueMembers(
  project: StoryProject,
  eventId: string,
  members: readonly DialogueMember[],
  name: string,
): CanvasEdit {
  const grouped = groupIntoDialogue(project, eventId, members, name);
  return grouped.project === project
    ? grouped
    : { ...grouped, label: "Created dialogue" };
}

/** In a dialogue's scope: its beats and decisions among the nodes leave it for the event. */
export function detachDialogueMembers(
  project: StoryProject,
  context: CanvasContext,
  ids: readonly string[],
): CanvasEdit {
  const scope = context.scope;
  if (scope?.kind !== "dialogue" || !scope.eventId)
    return refuse(project, "Open a dialogue to detach its members.");
  const members: DialogueMember[] = [];
  for (const node of context.nodes) {
    if (!ids.includes(node.id)) continue;
    const kind = node.data.kind;
    const record = (
      kind === "decision" ? node.data.details.decision : node.data.details.beat
    ) as { id?: unknown } | undefined;
    if (typeof record?.id !== "string") continue;
    if (kind === "decision") members.push({ kind: "decision", id: record.id });
    else if (kind === "speechBeat" || kind === "directionBeat")
      members.push({ kind: "beat", id: record.id });
  }
  if (members.length === 0)
    return refuse(project, "Select beats or decisions of this dialogue.");
  const detached = dissolveDialogue(project, scope.eventId, scope.id, members);
  return detached.project === project
    ? detached
    : { ...detached, label: CANVAS_COMMIT_LABEL };
}

/** The dialogue's members return to its event and the dialogue goes; its own scope gives way to the event's. */
export function dissolveCanvasDialogue(
  project: StoryProject,
  eventId: string,
  dialogueId: string,
): CanvasEdit {
  const dissolved = dissolveDialogue(project, eventId, dialogueId);
  return dissolved.project === project
    ? dissolved
    : { ...dissolved, label: CANVAS_COMMIT_LABEL };
}
