// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import {
  createVaultEntity,
  createVaultFolder,
  duplicateVaultPath,
  getVaultTarget,
  lostFolderAccessMessage,
  moveVaultPath,
  OUTSIDE_UNIVERSE,
  renameVaultPath,
  saveImageFile,
  saveNoteFile,
  saveVaultFile,
  trashVaultPath,
  VaultWriteRefused,
} from "./vaultStorage";
import type { DocumentTab } from "../workspace/model/documentTabs";
import { NO_WRITABLE_PATH } from "../workspace/model/saveRules";

function withBridge(
  answer: (command: string, args: Record<string, unknown>) => unknown,
) {
  const calls: [string, Record<string, unknown>][] = [];
  window.__VORNE_IPC__ = {
    invoke: (command, args = {}) => {
      calls.push([command, args]);
      return Promise.resolve(answer(command, args)) as never;
    },
    listen: () => () => {},
  };
  return calls;
}

afterEach(() => {
  delete window.__VORNE_IPC__;
});

describe("desktop storage facade", () => {
  it("saves with one slash between root and path, and the expected time", async () => {
    const calls = withBridge(() => ({
      ok: true,
      path: "/u/W/a.md",
      modifiedMs: 42,
    }));
    expect(
      await saveVaultFile(
        getVaultTarget("/u/W/", undefined),
        "notes/a.md",
        "text",
        7,
      ),
    ).toBe(42);
    expect(calls).toEqual([
      [
        "save_file",
        { path: "/u/W/notes/a.md", content: "text", expectedModifiedMs: 7 },
      ],
    ]);
  });

  it("rejects with the refusal's message, or the fallback when it has none", async () => {
    withBridge(() => ({
      ok: false,
      path: "/u/W/a.md",
      modifiedMs: 9,
      message: "File changed externally. Reload before saving.",
    }));
    const refusal = saveVaultFile(
      getVaultTarget("/u/W", undefined),
      "a.md",
      "x",
    );
    await expect(refusal).rejects.toThrow("File changed externally.");
    await expect(refusal).rejects.toMatchObject({
      name: "VaultWriteRefused",
      modifiedMs: 9,
    });
    withBridge(() => ({
      ok: false,
      path: "",
      modifiedMs: null,
      message: null,
    }));
    await expect(
      trashVaultPath(getVaultTarget("/u/W", undefined), "a.md"),
    ).rejects.toThrow("Could not move item to Trash.");
  });

  it("tells a command that failed from a refusal", async () => {
    window.__VORNE_IPC__ = {
      invoke: () => Promise.reject(new Error("Permission denied")),
      listen: () => () => {},
    };
    const failure = saveVaultFile(
      getVaultTarget("/u/W", undefined),
      "a.md",
      "x",
    );
    await expect(failure).rejects.toThrow("Permission denied");
    await expect(failure).rejects.not.toBeInstanceOf(VaultWriteRefused);
  });

  it("saves a note by its tab's absolute path with the recorded time, and refuses a tab without one", async () => {
    const calls = withBridge(() => ({
      ok: true,
      path: "/u/W/a.md",
      modifiedMs: 8,
    }));
    const tab = {
      path: "a.md",
      absolutePath: "/u/W/a.md",
      rawMarkdown: "text",
      modifiedMs: 3,
    } as DocumentTab;
    const target = getVaultTarget("/u/W", undefined);
    expect(await saveNoteFile(target, tab, "Save failed.")).toBe(8);
    expect(calls).toEqual([
      [
        "save_file",
        { path: "/u/W/a.md", content: "text", expectedModifiedMs: 3 },
      ],
    ]);
    await expect(
      saveNoteFile(target, { ...tab, absolutePath: undefined }, "Save failed."),
    ).rejects.toThrow(NO_WRITABLE_PATH);
    expect(calls).toHaveLength(1);
  });

  it("answers a moved item's path relative to the universe", async () => {
    const calls = withBridge(() => ({
      ok: true,
      path: "/u/W/Places/a.md",
      modifiedMs: 1,
    }));
    expect(
      await moveVaultPath(
        getVaultTarget("/u/W", undefined),
        "a.md",
        "Places",
        "file",
      ),
    ).toBe("Places/a.md");
    expect(calls[0]).toEqual([
      "move_path",
      {
        vaultPath: "/u/W",
        fromRelativePath: "a.md",
        toFolderRelativePath: "Places",
      },
    ]);
  });

  it("cannot target a browser universe whose folder handle is gone", () => {
    expect(() => getVaultTarget("browser:W", undefined)).toThrow(
      lostFolderAccessMessage,
    );
  });

  const desktop = { kind: "desktop", rootPath: "/u/W" } as const;
  const image = { arrayBuffer: async () => new ArrayBuffer(1) };
  const entity = (parentPath: string, browserPath: string) => ({
    parentPath,
    entityType: "place",
    name: "x",
    browserPath,
    browserContent: "",
  });
  it.each([
    ["save", () => saveVaultFile(desktop, "../x.md", "x")],
    ["save from a folder", () => saveVaultFile(desktop, "a/../../x.md", "x")],
    [
      "save by an absolute path",
      () => saveVaultFile(desktop, "/etc/x.md", "x"),
    ],
    ["save the universe folder", () => saveVaultFile(desktop, "", "x")],
    ["new entity", () => createVaultEntity(desktop, entity("..", "../x.md"))],
    ["new folder", () => createVaultFolder(desktop, "../Out")],
    ["rename", () => renameVaultPath(desktop, "../x.md", "y.md", "file")],
    ["duplicate", () => duplicateVaultPath(desktop, "a.md", "file", "../b.md")],
    ["move from", () => moveVaultPath(desktop, "../x.md", "", "file")],
    ["move into", () => moveVaultPath(desktop, "a.md", "..", "file")],
    ["trash", () => trashVaultPath(desktop, "../x.md")],
    ["image", () => saveImageFile(desktop, "../x.png", image)],
  ])(
    "refuses a path that leaves the universe (%s) before any command",
    async (_, call) => {
      const calls = withBridge(() => ({ ok: true, path: "", modifiedMs: 1 }));
      await expect(call()).rejects.toThrow(OUTSIDE_UNIVERSE);
      expect(calls).toEqual([]);
    },
  );

  it("still writes into the universe folder itself and its data folder", async () => {
    const calls = withBridge(() => ({
      ok: true,
      path: "/u/W/x",
      modifiedMs: 1,
    }));
    await createVaultEntity(desktop, entity("", "x.md"));
    await moveVaultPath(desktop, "Places/a.md", "", "file");
    await saveVaultFile(desktop, ".orvanel/templates/x.md", "x");
    expect(calls.map(([command]) => command)).toEqual([
      "create_entity",
      "move_path",
      "save_file",
    ]);
  });
});
