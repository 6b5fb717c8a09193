import { describe, expect, it } from "vitest";
import { BROWSER_ROOT_PREFIX } from "../workspace/model/universeLifecycle";
import {
  canOpenRecent,
  dashboardRecents,
  homeMetrics,
  notesFeedbackAddress,
  recentEntryDelayMs,
} from "./homeModel";

const browserRoot = `${BROWSER_ROOT_PREFIX}Drafts`;

describe("the home screen's recent universes", () => {
  it.each([
    { recents: ["/u/a", browserRoot, "/u/b"], listed: ["/u/a", "/u/b"] },
    { recents: [browserRoot, `${BROWSER_ROOT_PREFIX}Other`], listed: [] },
    { recents: [], listed: [] },
  ])("lists only desktop roots, in order: $recents", ({ recents, listed }) => {
    expect(dashboardRecents(recents)).toEqual(listed);
    expect(homeMetrics(recents, null).recent).toBe(listed.length);
  });

  it.each([
    ["/u/a", true],
    [browserRoot, false],
    ["", false],
    [null, false],
  ] as const)("offers Open Recent for %j: %s", (recent, offered) => {
    expect(canOpenRecent(recent)).toBe(offered);
  });

  it("counts the open universe's entities and templates, 0 without one", () => {
    expect(homeMetrics([], { entities: [1, 2, 3], templates: [1] })).toEqual({
      recent: 0,
      entities: 3,
      templates: 1,
    });
    expect(homeMetrics(["/u/a"], null)).toEqual({
      recent: 1,
      entities: 0,
      templates: 0,
    });
  });

  it("staggers the rows' entry", () => {
    expect([0, 1, 4].map(recentEntryDelayMs)).toEqual([120, 165, 300]);
  });
});

describe("notesFeedbackAddress", () => {
  const now = new Date("2026-03-04T05:06:07.000Z");
  it("carries the application's context in a fixed order", () => {
    const address = new URL(
      notesFeedbackAddress("https://forms.test/feedback/", "Linux x86_64", now),
    );
    expect(address.pathname).toBe("/feedback/new");
    expect([...address.searchParams]).toEqual([
      ["app", "halvenmoor"],
      ["version", "0.3.0"],
      ["screen", "workspace"],
      ["platform", "Linux x86_64"],
      ["timestamp", "2026-03-04T05:06:07.000Z"],
    ]);
  });
  it("names an empty platform unknown", () => {
    expect(
      new URL(
        notesFeedbackAddress("https://forms.test", "", now),
      ).searchParams.get("platform"),
    ).toBe("unknown");
  });
});
