// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import type { VersionControlStatus } from "../../versionControl/versionControlSummary";
import { useVersionControl } from "./useVersionControl";

const clean: VersionControlStatus = {
  state: "clean",
  branch: "main",
  remote: null,
  remoteUrl: null,
  ahead: 0,
  behind: 0,
  files: [],
  conflicts: 0,
  hasRepository: true,
  message: null,
};

const read = vi.hoisted(() => vi.fn());
vi.mock("../../versionControl/versionControlCommands", () => ({ readVersionControlStatus: read }));

const oneChange = [{ path: "Ada.md", status: "modified", staged: false, binary: false }];

describe("useVersionControl", () => {
  afterEach(cleanup);
  beforeEach(() => read.mockReset().mockResolvedValue(clean));

  it("keeps the summary object while the status says the same, and makes a new one when it changes", async () => {
    const { result } = renderHook(() => useVersionControl("/home/ada/Aldemar", true, true));
    await waitFor(() => expect(result.current.summary.state).toBe("clean"));
    const first = result.current.summary;

    act(() => result.current.onStatusChange({ ...clean, files: [] }));
    expect(result.current.summary).toBe(first);

    act(() => result.current.onStatusChange({ ...clean, state: "changes", files: [{ path: "Ada.md", status: "modified", staged: false, binary: false }] }));
    expect(result.current.summary).not.toBe(first);
    expect(result.current.summary).toMatchObject({ state: "changes", changedFiles: 1 });
  });

  it("reads the status again when the home comes back, so a note written in between is no longer clean", async () => {
    const { result, rerender } = renderHook(({ home }) => useVersionControl("/home/ada/Aldemar", true, home), { initialProps: { home: true } });
    await waitFor(() => expect(result.current.summary.state).toBe("clean"));
    rerender({ home: false });
    read.mockResolvedValue({ ...clean, state: "changes", files: oneChange });
    rerender({ home: true });
    await waitFor(() => expect(result.current.summary).toMatchObject({ state: "changes", changedFiles: 1 }));
    expect(read).toHaveBeenLastCalledWith("/home/ada/Aldemar");
  });
});
