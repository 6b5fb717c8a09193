/** Ids of transitions drawn on the canvas. */
import { uniqueId } from "../ids";
import type { Transition } from "../project";

/** "transition:<from>:<to>:<k>", k counting the transitions that already end at `to`; a taken id gets "-2", "-3" ... */
export function newTransitionId(
  from: string,
  to: string,
  transitions: readonly Pick<Transition, "id" | "to">[],
): string {
  const count =
    transitions.filter((transition) => transition.to === to).length + 1;
  return uniqueId(
    `transition:${from}:${to}:${count}`,
    transitions.map((transition) => transition.id),
  );
}
