// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { githubOAuthClientId, githubOAuthClientIdKey } from "./versionControlCommands";

describe("githubOAuthClientId", () => {
  afterEach(() => {
    localStorage.clear();
    vi.unstubAllEnvs();
  });

  it.each([
    { build: "", stored: null, expected: "" },
    { build: "build-id", stored: null, expected: "build-id" },
    { build: "build-id", stored: "  page-id ", expected: "page-id" },
    { build: "build-id", stored: "   ", expected: "build-id" },
    { build: "", stored: "page-id", expected: "page-id" },
  ])("build $build, stored $stored: $expected", ({ build, stored, expected }) => {
    vi.stubEnv("VITE_GITHUB_OAUTH_CLIENT_ID", build);
    if (stored !== null) localStorage.setItem(githubOAuthClientIdKey, stored);
    expect(githubOAuthClientId()).toBe(expected);
  });
});
