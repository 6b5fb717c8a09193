// Types of `busyLoad.mjs` for the TypeScript benchmarks.
export function startBusyLoad(count?: number): () => void;
