// The dated entries of the universe in chronological order.
import type { ReaderEntity } from "./readerEntities";

export interface ReaderTimelineItem {
  readonly entity: ReaderEntity;
  readonly sortValue: number;
  readonly label: string;
}

const firstNumber = /-?\d+(?:\.\d+)?/;

export function buildTimeline(
  entities: readonly ReaderEntity[],
): ReaderTimelineItem[] {
  const items: ReaderTimelineItem[] = [];
  for (const entity of entities) {
    const text = entity.date ?? entity.start;
    if (text === undefined) continue;
    const match = firstNumber.exec(text);
    if (!match) continue;
    const label = entity.end === undefined ? text : `${text} – ${entity.end}`;
    items.push({ entity, sortValue: Number(match[0]), label });
  }
  return items.sort(
    (a, b) =>
      a.sortValue - b.sortValue || a.entity.name.localeCompare(b.entity.name),
  );
}

/** The era marker shown before an item: its sort value cut to an integer, when it differs from the previous one's. */
export function timelineEra(
  items: readonly ReaderTimelineItem[],
  index: number,
): number | undefined {
  const era = Math.trunc(items[index].sortValue);
  return index > 0 && Math.trunc(items[index - 1].sortValue) === era
    ? undefined
    : era;
}
