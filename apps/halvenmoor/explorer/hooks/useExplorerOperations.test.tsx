// @vitest-environment jsdom
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { AppDialogs } from "../../../suite/web/ui/dialogs/DialogProvider";
import { snapshotFromFiles } from "../../model/fixtures/snapshotBuilder";
import { buildVaultIndex } from "../../model/vaultIndex";
import type { ExplorerHistoryEntry } from "../model/explorerHistory";
import type { WorkspaceSessionState } from "../../workspace/hooks/useWorkspaceSession";
import { parseWorkspaceSettings } from "../../workspace/model/workspaceSettings";
import { useExplorerOperations } from "./useExplorerOperations";

afterEach(() => {
  cleanup();
  delete window.__VORNE_IPC__;
});

// The desktop back end as the page meets it: every command answers a successful write.
function bridge() {
  const calls: [string, Record<string, unknown>][] = [];
  window.__VORNE_IPC__ = {
    invoke: (command, args = {}) => {
      calls.push([command, args]);
      return Promise.resolve({ ok: true, path: "", modifiedMs: 1 }) as never;
    },
    listen: () => () => {},
  };
  return calls;
}

// A universe after "places" was renamed to "lands" together with its folder note.
const renamed = buildVaultIndex(
  snapshotFromFiles({
    rootPath: "/u/W",
    files: {
      "lands.md":
        "---\nid: places\ntype: folder-description\nname: lands\nfolder: lands\n---\n\n# lands\n\nWhere things are.\n",
      "lands/harbor.md": "# Harbor\n",
      "tides.md": "# Tides\n",
    },
  }),
);

function operations() {
  const toast = vi.fn();
  const { result } = renderHook(() =>
    useExplorerOperations({
      indexRef: { current: renamed },
      targetRef: { current: { kind: "desktop", rootPath: "/u/W" } },
      reloadVault: async () => renamed,
      showToast: toast,
      dialogs: {} as AppDialogs,
      fail: (message) => {
        throw new Error(message);
      },
      openPath: () => {},
      selectedPath: null,
      setSelectedPath: () => {},
      settings: parseWorkspaceSettings(null),
      setSettings: () => {},
      session: {
        setExpanded: () => {},
        setTabs: () => {},
        tabsRef: { current: [] },
      } as unknown as WorkspaceSessionState,
    }),
  );
  return { result, toast };
}

describe("undoing a rename from the explorer", () => {
  it.each<[string, ExplorerHistoryEntry, [string, Record<string, unknown>][]]>([
    [
      "a folder goes back with its folder note, whose name, folder and heading follow",
      {
        type: "rename",
        data: { oldPath: "places", newPath: "lands", kind: "folder" },
      },
      [
        [
          "rename_path",
          { vaultPath: "/u/W", relativePath: "lands", newName: "places" },
        ],
        [
          "rename_path",
          { vaultPath: "/u/W", relativePath: "lands.md", newName: "places.md" },
        ],
        [
          "save_file",
          {
            path: "/u/W/places.md",
            content:
              "---\nid: places\ntype: folder-description\nname: places\nfolder: places\n---\n\n# places\n\nWhere things are.\n",
            expectedModifiedMs: null,
          },
        ],
      ],
    ],
    [
      "a file goes back alone",
      {
        type: "rename",
        data: { oldPath: "tide.md", newPath: "tides.md", kind: "file" },
      },
      [
        [
          "rename_path",
          { vaultPath: "/u/W", relativePath: "tides.md", newName: "tide.md" },
        ],
      ],
    ],
  ])("%s", async (_, entry, expected) => {
    const calls = bridge();
    const { result, toast } = operations();
    act(() => result.current.recordAction(entry));
    await act(() => result.current.undoExplorerAction());
    expect(
      calls.filter(([command]) => !command.endsWith("_explorer_icons")),
    ).toEqual(expected);
    expect(toast).toHaveBeenCalledWith("Undid rename.", "success");
    expect(result.current.history.undo).toEqual([]);
    expect(result.current.history.redo).toEqual([entry]);
  });
});
