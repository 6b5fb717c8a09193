// Page tests that share one document in a worker (see vite.config.ts) each start from an empty page,
// whatever the file before them left behind: mounted trees, nodes, attributes and storage (timers,
// spies and stubs are reset by freshGlobals.ts).
import { cleanup } from "@testing-library/react";
import { afterAll, beforeAll } from "vitest";

beforeAll(() => {
  cleanup();
  const root = document.documentElement;
  for (const name of root.getAttributeNames()) root.removeAttribute(name);
  for (const name of document.body.getAttributeNames())
    document.body.removeAttribute(name);
  document.head.replaceChildren();
  document.body.replaceChildren();
  localStorage.clear();
  sessionStorage.clear();
});

afterAll(() => {
  cleanup();
});
