// Types of `busyLoad.mjs` for the TypeScript benchmarks.
export function startBusyLoad(count?: number): () => void;
export function idleAndLoaded<T>(
  measure: (condition: "idle" | "loaded") => Promise<T> | T,
  count?: number,
): Promise<{ idle: T; loaded: T }>;
