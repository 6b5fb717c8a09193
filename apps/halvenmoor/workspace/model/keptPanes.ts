// Which document panes of a dock group stay mounted: the shown one and the few shown just before it,
// so that going back to a recent tab shows its editor again instead of building a new one.

/** Panes kept per group, the shown one included. */
export const KEPT_PANES = 4;

/**
 * The kept tab ids, the shown one first, then the others from the most recently shown; ids no longer
 * in the group are dropped. Answers `kept` itself when nothing changed, and the same list for the
 * same input (rendering may call it twice).
 */
export function keepShownPane(
  kept: readonly string[],
  shown: string | null,
  present: readonly string[],
  limit: number = KEPT_PANES,
): readonly string[] {
  const order =
    shown === null ? kept : [shown, ...kept.filter((id) => id !== shown)];
  const next = order
    .filter((id) => present.includes(id))
    .slice(0, Math.max(1, limit));
  return next.length === kept.length && next.every((id, at) => id === kept[at])
    ? kept
    : next;
}
