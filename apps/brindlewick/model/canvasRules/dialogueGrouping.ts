/** Which canvas nodes may be grouped into a new dialogue: beats and decisions of one event, in no dialogue yet. */
import { eventIdOfNode } from "../canvas/canvasNodes";
import type { StoryCanvasNode } from "../canvas/canvasGraphTypes";
import type { DialogueMember } from "../project";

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
