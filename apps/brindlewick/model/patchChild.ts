// Changing one record of a story list by its id: the shared step of the edit operations on an event's
// decisions, beats and triggers, a decision's outcomes and a dialogue's beats.
import { patchWithLogic } from "./editResult";
import type { LogicFields } from "./logicMirror";
import type { StoryProject } from "./project";

/** The list with the record of `id` replaced by its changed copy; the others stay as they are. */
export function replaceById<T extends { readonly id: string }>(children: readonly T[], id: string, change: (child: T) => T): T[] {
  return children.map((child) => (child.id === id ? change(child) : child));
}

/** The list with the record of `id` patched (its logic fields too), or undefined when no record has that id. */
export function patchChild<T extends { readonly id: string }>(
  children: readonly T[],
  id: string,
  patch: Readonly<Record<string, unknown>>,
  project: Pick<StoryProject, "logicVariables">,
  fields: LogicFields,
): T[] | undefined {
  if (!children.some((child) => child.id === id)) return undefined;
  return replaceById(children, id, (child) => patchWithLogic(child, patch, id, project, fields));
}
