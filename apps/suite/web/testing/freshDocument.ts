// Page tests that share one document in a worker (see vite.config.ts) each start from an empty page,
// whatever the file before them left behind: mounted trees, nodes, attributes, storage and fake timers.
import { cleanup } from "@testing-library/react";
import { afterAll, beforeAll, vi } from "vitest";

beforeAll(() => {
  cleanup();
  vi.useRealTimers();
  const root = document.documentElement;
  for (const name of root.getAttributeNames()) root.removeAttribute(name);
  for (const name of document.body.getAttributeNames())
    document.body.removeAttribute(name);
  document.head.replaceChildren();
  document.body.replaceChildren();
  localStorage.clear();
  sessionStorage.clear();
});

// A file's own spies and stubbed globals (frames, observers, the clipboard) end with it.
afterAll(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});
