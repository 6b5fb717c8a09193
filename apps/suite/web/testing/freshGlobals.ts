// Test files that share a worker (see vite.config.ts) each start with real timers and leave behind no
// spies, stubbed globals or stubbed environment variables for the file after them.
import { afterAll, beforeAll, vi } from "vitest";

beforeAll(() => {
  vi.useRealTimers();
});

afterAll(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  vi.unstubAllEnvs();
});
