/** The speakers offered when a beat is connected: the nearest earlier speech beats' characters first. */
import type { CanonRef, ScriptBlock } from "../project";
import { UNKNOWN_SPEAKER_ID, resolveCanonVariant } from "../speakers";
import type { StoryCanvasEdge, StoryCanvasNode } from "./canvasGraphTypes";

export interface SpeakerVariantOption {
  readonly id: string;
  readonly label: string;
  readonly portraitUrl?: string;
}

export interface SpeakerOption {
  readonly id: string;
  readonly label?: string;
  readonly portraitUrl?: string;
  readonly variants?: readonly SpeakerVariantOption[];
}

export interface RecentSpeaker {
  readonly characterRef: string;
  readonly characterVariantId: string;
  readonly label: string;
  readonly variantLabel?: string;
  readonly portraitUrl?: string;
}

const LIMIT = 3;

/** Nodes reached walking the edges backwards from the node, nearest first; then every other node in order. */
function walkOrder(
  nodes: readonly StoryCanvasNode[],
  edges: readonly StoryCanvasEdge[],
  nodeId: string,
): StoryCanvasNode[] {
  const byId = new Map(nodes.map((node) => [node.id, node]));
  const incoming = new Map<string, string[]>();
  for (const edge of edges)
    incoming.set(edge.target, [
      ...(incoming.get(edge.target) ?? []),
      edge.source,
    ]);
  const visited = new Set<string>([nodeId]);
  const queue = [nodeId];
  const order: StoryCanvasNode[] = [];
  for (let index = 0; index < queue.length; index += 1) {
    const node = byId.get(queue[index]);
    if (node) order.push(node);
    for (const source of incoming.get(queue[index]) ?? []) {
      if (visited.has(source)) continue;
      visited.add(source);
      queue.push(source);
    }
  }
  return [...order, ...nodes.filter((node) => !visited.has(node.id))];
}

export function recentSpeakersFor(
  nodes: readonly StoryCanvasNode[],
  edges: readonly StoryCanvasEdge[],
  nodeId: string,
  canonRefs: readonly CanonRef[],
  speakerOptions: readonly SpeakerOption[],
): RecentSpeaker[] {
  const speakers: RecentSpeaker[] = [];
  const seen = new Set<string>();
  for (const node of walkOrder(nodes, edges, nodeId)) {
    if (node.data.kind !== "speechBeat") continue;
    const block = node.data.details.block as ScriptBlock | undefined;
    const characterRef = block?.characterRef ?? block?.speakerRef;
    if (!characterRef || characterRef === UNKNOWN_SPEAKER_ID) continue;
    const canonRef = canonRefs.find((ref) => ref.id === characterRef);
    const variantId = canonRef
      ? resolveCanonVariant(canonRef.frontmatter, block?.characterVariantId)
      : block?.characterVariantId || "base";
    const key = `${characterRef}\u0000${variantId}`;
    if (seen.has(key)) continue;
    seen.add(key);
    const option = speakerOptions.find(
      (candidate) => candidate.id === characterRef,
    );
    const variant = option?.variants?.find(
      (candidate) => candidate.id === variantId,
    );
    speakers.push({
      characterRef,
      characterVariantId: variantId,
      label: option?.label || characterRef,
      ...(variant?.label ? { variantLabel: variant.label } : {}),
      ...((variant?.portraitUrl ?? option?.portraitUrl)
        ? { portraitUrl: variant?.portraitUrl ?? option?.portraitUrl }
        : {}),
    });
    if (speakers.length === LIMIT) break;
  }
  return speakers;
}
