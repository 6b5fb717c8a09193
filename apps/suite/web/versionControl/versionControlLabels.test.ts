import { describe, expect, it } from "vitest";
import { messageOnlyVersionControlStatus, summarizeVersionControl, type VersionControlStatus } from "./versionControlSummary";
import {
  branchLine,
  configForGitHubRepository,
  configForRemote,
  homeStatusLine,
  progressLine,
  versionControlStateLabel,
  versionControlStateLine,
} from "./versionControlLabels";

const status = (fields: Partial<VersionControlStatus>): VersionControlStatus => ({ ...messageOnlyVersionControlStatus("x"), message: null, ...fields });
const threeFiles = ["a.md", "b.md", "c.md"].map((path) => ({ path, status: "modified", staged: false, binary: false }));

describe("version-control labels", () => {
  it.each([
    ["uninitialized", "Not initialized"],
    ["clean", "Up to date"],
    ["changes", "Local changes"],
    ["ahead", "Ready to publish"],
    ["behind", "Updates available"],
    ["diverged", "Branches diverged"],
    ["conflicted", "Conflicts need attention"],
    ["unavailable", "Desktop only"],
    ["error", "Connection issue"],
  ])("labels %s as %s", (state, label) => {
    expect(versionControlStateLabel(state)).toBe(label);
  });

  it.each([
    ["uninitialized", "Not initialized"],
    ["conflicted", "Conflicts need attention"],
    ["clean", "Up to date"],
    ["changes", "3 changed file(s)"],
    ["diverged", "3 changed file(s)"],
  ])("the summary card reads %s as %s", (state, line) => {
    expect(versionControlStateLine({ state, changedFiles: 3 })).toBe(line);
  });

  it("the home button prefers the status's message to the count", () => {
    expect(homeStatusLine({ message: "The universe folder does not exist.", changedFiles: 2 })).toBe("The universe folder does not exist.");
    expect(homeStatusLine({ message: null, changedFiles: 2 })).toBe("2 changed file(s)");
  });

  it.each([
    [null, "No Git repository"],
    [{ branch: null, remote: null }, "No Git repository"],
    [{ branch: "main", remote: null }, "Branch main"],
    [{ branch: "main", remote: "origin" }, "Branch main · origin"],
  ])("the branch line of %o is %s", (value, line) => {
    expect(branchLine(value)).toBe(line);
  });
});

describe("the transfer progress line", () => {
  it.each([
    ["receiving", 120, 400, "Receiving objects 120/400"],
    ["resolving", 3, 10, "Resolving deltas 3/10"],
    ["writing", 5, 5, "Writing objects 5/5"],
    ["counting", 7, 0, "Counting objects 7"],
    ["counting", 0, 0, "Counting objects"],
    ["negotiating", 1, 2, "Transferring 1/2"],
  ])("%s %d/%d reads %j", (phase, current, total, line) => {
    expect(progressLine({ phase, current, total })).toBe(line);
  });
});

describe("the summary every application gets", () => {
  it("is unavailable without a universe or outside the desktop host, and counts the changed files", () => {
    const onOpen = () => {};
    const changed = status({ state: "changes", branch: "main", files: threeFiles });
    expect(summarizeVersionControl(changed, true, true, onOpen)).toMatchObject({ state: "changes", changedFiles: 3, branch: "main" });
    expect(summarizeVersionControl(changed, false, true, onOpen).state).toBe("unavailable");
    expect(summarizeVersionControl(changed, true, false, onOpen).state).toBe("unavailable");
  });

  // The home button shows the state itself ("Clean"), the card the line; neither may say clean
  // while files are listed.
  it.each([
    ["clean", [], "clean", "Up to date"],
    ["clean", threeFiles, "changes", "3 changed file(s)"],
    ["changes", threeFiles, "changes", "3 changed file(s)"],
    ["ahead", [], "ahead", "0 changed file(s)"],
    ["conflicted", threeFiles, "conflicted", "Conflicts need attention"],
  ] as const)("a %s status with %j reads %s (%s)", (state, files, shown, line) => {
    const summary = summarizeVersionControl(status({ state, files }), true, true, () => {});
    expect(summary.state).toBe(shown);
    expect(versionControlStateLine(summary)).toBe(line);
  });
});

describe("the settings file written for a remote", () => {
  it.each([
    ["https://github.com/ada/aldemar.git", "github"],
    ["git@github.com:ada/aldemar.git", "github"],
    ["/srv/git/aldemar.git", "git"],
    ["https://git.example.org/ada/aldemar.git", "git"],
  ])("a remote %s is a %s remote, kept as typed", (url, provider) => {
    expect(configForRemote(null, url)).toEqual({ version: 1, provider, defaultBranch: "main", remoteUrl: url });
  });

  it("keeps the rest of a held file", () => {
    const held = { version: 1, provider: "local-git", defaultBranch: "trunk", remoteUrl: null, lastSyncAt: "2026-01-02T00:00:00Z" };
    expect(configForRemote(held, "/srv/git/a.git")).toEqual({ ...held, provider: "git", remoteUrl: "/srv/git/a.git" });
    expect(configForGitHubRepository(held, "https://github.com/ada/a.git")).toEqual({ ...held, provider: "github", remoteUrl: "https://github.com/ada/a.git" });
    expect(configForGitHubRepository(null, "https://github.com/ada/a.git")).toEqual({
      version: 1,
      provider: "github",
      defaultBranch: "main",
      remoteUrl: "https://github.com/ada/a.git",
    });
  });
});
