import { describe, expect, it } from "vitest";
import {
  versionControlControls,
  type VersionControlControlInputs,
  type VersionControlControls,
} from "./versionControlControls";

const repo = {
  state: "clean",
  remote: null,
  remoteUrl: null,
  hasRepository: true,
};
const base: VersionControlControlInputs = {
  status: repo,
  config: null,
  busy: false,
  commitMessage: "",
  remoteField: "",
  mergeStarted: false,
  githubConnected: false,
};
const none: VersionControlControls = {
  sync: false,
  commit: false,
  saveRemote: false,
  mergeOffered: false,
  completeMerge: false,
  disconnectOffered: false,
  disconnect: false,
};
const withRemote = {
  ...repo,
  remote: "origin",
  remoteUrl: "/srv/git/aldemar.git",
};
const onGitHub = {
  ...repo,
  remote: "origin",
  remoteUrl: "https://github.com/ada/aldemar.git",
};

describe("which version-control controls apply", () => {
  it.each<
    [
      string,
      Partial<VersionControlControlInputs>,
      Partial<VersionControlControls>,
    ]
  >([
    [
      "no status yet",
      {
        status: null,
        commitMessage: "m",
        remoteField: "u",
        mergeStarted: true,
      },
      {},
    ],
    [
      "no repository",
      {
        status: { ...repo, state: "uninitialized", hasRepository: false },
        commitMessage: "m",
      },
      {},
    ],
    ["a repository without a remote, nothing typed", {}, {}],
    ["a remote", { status: withRemote }, { sync: true }],
    [
      "a remote while busy",
      { status: withRemote, busy: true, commitMessage: "m", remoteField: "u" },
      {},
    ],
    ["a blank commit message", { commitMessage: "  \t" }, {}],
    [
      "a commit message and a remote URL",
      { commitMessage: "Chapter two", remoteField: "/srv/git/a.git" },
      { commit: true, saveRemote: true },
    ],
    [
      "a message but no merge started",
      { status: withRemote, commitMessage: "m" },
      { sync: true, commit: true },
    ],
    [
      "conflicts listed",
      { status: { ...withRemote, state: "conflicted" }, commitMessage: "m" },
      { sync: true, commit: true, mergeOffered: true },
    ],
    [
      "the last conflict resolved",
      {
        status: { ...repo, state: "changes" },
        mergeStarted: true,
        commitMessage: "m",
      },
      { commit: true, mergeOffered: true, completeMerge: true },
    ],
    [
      "a merge started, message blank",
      { mergeStarted: true },
      { mergeOffered: true },
    ],
    [
      "a merge started while busy",
      { mergeStarted: true, busy: true, commitMessage: "m" },
      { mergeOffered: true },
    ],
    [
      "a GitHub remote",
      { status: onGitHub },
      { sync: true, disconnectOffered: true, disconnect: true },
    ],
    [
      "a GitHub link in the settings file",
      { config: { provider: "github", remoteUrl: null } },
      { disconnectOffered: true, disconnect: true },
    ],
    [
      "a GitHub URL saved but not yet a remote",
      {
        config: { provider: "git", remoteUrl: "https://github.com/ada/a.git" },
      },
      { disconnectOffered: true, disconnect: true },
    ],
    [
      "GitHub authorized in this opening",
      { githubConnected: true, status: null },
      { disconnectOffered: true, disconnect: true },
    ],
    [
      "GitHub linked while busy",
      { githubConnected: true, busy: true },
      { disconnectOffered: true },
    ],
    [
      "a plain git remote",
      {
        status: withRemote,
        config: { provider: "git", remoteUrl: "/srv/git/aldemar.git" },
      },
      { sync: true },
    ],
  ])("%s", (_, inputs, enabled) => {
    expect(versionControlControls({ ...base, ...inputs })).toEqual({
      ...none,
      ...enabled,
    });
  });
});
