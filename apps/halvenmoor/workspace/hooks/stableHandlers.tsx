// The workspace root re-renders on every change of its state; memoised panels only help if their
// callbacks keep their identity. Each function prop becomes a wrapper that stays the same from render
// to render and calls the latest function, so a panel redraws only when its data changes.
import { memo, useRef, type ComponentType } from "react";

type Handler = (...args: unknown[]) => unknown;

/**
 * The same object as last render while no non-function value changed; functions are stable wrappers.
 * Functions that stand for data (a memoised resolver whose identity marks new data) go in `keep`.
 */
export function useStableHandlers<T extends object>(
  value: T,
  keep: readonly (keyof T & string)[] = [],
): T {
  const latest = useRef(value);
  latest.current = value;
  const wrappers = useRef(new Map<string, Handler>());
  const previous = useRef<Record<string, unknown> | null>(null);
  const next: Record<string, unknown> = {};
  for (const [key, item] of Object.entries(value)) {
    if (
      typeof item !== "function" ||
      (keep as readonly string[]).includes(key)
    ) {
      next[key] = item;
      continue;
    }
    let wrapper = wrappers.current.get(key);
    if (!wrapper) {
      wrapper = (...args) =>
        (latest.current as Record<string, Handler>)[key](...args);
      wrappers.current.set(key, wrapper);
    }
    next[key] = wrapper;
  }
  const before = previous.current;
  if (before && sameEntries(before, next)) return before as T;
  previous.current = next;
  return next as T;
}

/** Two records with the same keys holding the same values. */
export function sameEntries(a: object, b: object): boolean {
  const before = a as Record<string, unknown>;
  const after = b as Record<string, unknown>;
  const keys = Object.keys(before);
  return (
    keys.length === Object.keys(after).length &&
    keys.every((key) => key in after && Object.is(before[key], after[key]))
  );
}

/** The component memoised, with its function props made stable. */
export function withStableHandlers<P extends object>(
  Component: ComponentType<P>,
): ComponentType<P> {
  const Memoised = memo(Component) as unknown as ComponentType<P>;
  function Stable(props: P) {
    return <Memoised {...useStableHandlers(props)} />;
  }
  Stable.displayName = `Stable(${Component.displayName ?? Component.name})`;
  return Stable;
}
