/** Short texts of a record's conditions and effects, for edges, gates and logic-layer nodes. */
import {
  describeConditions,
  describeConsequence,
  type Conditions,
  type Consequence,
} from "../logic";
import type { StoryProject } from "../project";
import type { LogicItemView } from "./canvasGraphTypes";
import type { GraphContext } from "./storyNodes";

/**
 * How conditions and effects become short items with a capability status. The logic editors own these
 * describers; the builder takes them as options and falls back to the plain summaries without them.
 */
export interface LogicItemDescribers {
  readonly conditionItems: (
    project: StoryProject,
    conditions: Conditions | undefined,
    limit?: number,
  ) => readonly LogicItemView[];
  readonly consequenceItems: (
    project: StoryProject,
    effects: readonly Consequence[],
    limit?: number,
  ) => readonly LogicItemView[];
}

const ITEM_LIMIT = 2;

export function conditionPreview(
  context: GraphContext,
  conditions: Conditions | undefined,
) {
  const items =
    context.describers?.conditionItems(context.project, conditions) ?? [];
  const texts =
    items.length > 0
      ? items.slice(0, ITEM_LIMIT).map((item) => item.text)
      : describeConditions(conditions).slice(0, ITEM_LIMIT);
  return { items, texts };
}

export function effectPreview(
  context: GraphContext,
  effects: readonly Consequence[],
) {
  const items =
    context.describers?.consequenceItems(context.project, effects) ?? [];
  const texts =
    items.length > 0
      ? items.slice(0, ITEM_LIMIT).map((item) => item.text)
      : effects.slice(0, 1).map(describeConsequence);
  return { items, texts };
}
