// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import { useState } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { snapshotFromFiles } from "../../model/fixtures/snapshotBuilder";
import type { VaultReadResult } from "../../../universe/vaultSnapshot";
import type { VaultTarget } from "../../storage/vaultStorage";
import { parseWorkspaceSettings } from "../model/workspaceSettings";
import { useUniverse } from "./useUniverse";
import { useWorkspaceSession } from "./useWorkspaceSession";

// Every read of a universe waits until the test answers it, so that answers can land in any order.
const reads = vi.hoisted(() => ({
  pending: [] as {
    root: string;
    answer: (snapshot: VaultReadResult) => void;
  }[],
}));
vi.mock("../../storage/vaultStorage", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../storage/vaultStorage")>()),
  readUniverse: (target: VaultTarget) =>
    new Promise<VaultReadResult>((answer) =>
      reads.pending.push({
        root: target.kind === "desktop" ? target.rootPath : "",
        answer,
      }),
    ),
}));
vi.mock("../../../suite/web/ui/platform", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../../suite/web/ui/platform")>()),
  isDesktopApp: () => true,
}));

const universe = (rootPath: string, aText: string, modifiedMs = 1000) =>
  snapshotFromFiles({
    rootPath,
    files: {
      "a.md": `---\nid: a\ntype: concept\nname: ${aText}\nstatus: draft\n---\n`,
      "b.md": "---\nid: b\ntype: concept\nname: B\nstatus: draft\n---\n",
    },
    modifiedMs,
  });

function setUp() {
  const { result } = renderHook(() => {
    const session = useWorkspaceSession();
    const [settings, setSettings] = useState(() =>
      parseWorkspaceSettings(null),
    );
    return useUniverse({
      settings,
      setSettings,
      session,
      setSelectedPath: () => undefined,
      setPreset: () => undefined,
      showToast: () => undefined,
      prompt: async () => null,
      settleUnsaved: async () => true,
      chooseAppearance: async () => null,
      openFirstSetup: () => undefined,
    });
  });
  const names = () =>
    result.current.index?.entities.map((entity) => entity.name).sort();
  return { hook: () => result.current, names };
}

// The read waiting at `position` answered with `snapshot`, and what it set off run.
async function answer(position: number, snapshot: VaultReadResult) {
  await act(async () => reads.pending[position].answer(snapshot));
}

describe("reads of the open universe, in the notes application", () => {
  beforeEach(() => {
    reads.pending = [];
  });

  async function opened() {
    const setup = setUp();
    let open: Promise<void> | undefined;
    act(() => {
      open = setup.hook().openAtStartup("/u/One");
    });
    await answer(0, universe("/u/One", "First"));
    await act(() => open!);
    return setup;
  }

  it("drops an older refresh that lands after a newer one", async () => {
    const { hook, names } = await opened();
    act(() => {
      void hook().refreshVault();
      void hook().refreshVault();
    });
    await answer(2, universe("/u/One", "Newer"));
    await answer(1, universe("/u/One", "Older"));
    expect(names()).toEqual(["B", "Newer"]);
  });

  it("takes a saved note into the index without reading the universe", async () => {
    const { hook, names } = await opened();
    await act(() =>
      hook().applySavedNote(
        "a.md",
        "---\nid: a\ntype: concept\nname: Saved\nstatus: draft\n---\n",
        2000,
      ),
    );
    expect(reads.pending).toHaveLength(1);
    expect(names()).toEqual(["B", "Saved"]);
    expect(
      hook().index?.files.find((file) => file.relativePath === "a.md")
        ?.modifiedMs,
    ).toBe(2000);
  });

  type Hook = Awaited<ReturnType<typeof opened>>["hook"];
  it.each([
    ["an older read was under way", (hook: Hook) => hook().refreshVault()],
    [
      "the same universe was being opened again",
      (hook: Hook) => hook().openRecentUniverse("/u/One"),
    ],
  ])("keeps a save made while %s", async (_case, startRead) => {
    const { hook, names } = await opened();
    let read: Promise<void> | undefined;
    act(() => {
      read = startRead(hook);
    });
    await act(() =>
      hook().applySavedNote(
        "a.md",
        "---\nid: a\ntype: concept\nname: Saved\nstatus: draft\n---\n",
        2000,
      ),
    );
    await answer(1, universe("/u/One", "Before the save"));
    await act(() => read!);
    expect(names()).toEqual(["B", "Saved"]);
  });

  it("drops a refresh of the previous universe that lands after another was opened", async () => {
    const { hook, names } = await opened();
    let open: Promise<void> | undefined;
    act(() => {
      void hook().refreshVault();
      open = hook().openRecentUniverse("/u/Two");
    });
    await act(async () => undefined);
    expect(reads.pending.map((read) => read.root)).toEqual([
      "/u/One",
      "/u/One",
      "/u/Two",
    ]);
    await answer(2, universe("/u/Two", "Second"));
    await act(() => open!);
    await answer(1, universe("/u/One", "Late"));
    expect(hook().index?.rootPath).toBe("/u/Two");
    expect(names()).toEqual(["B", "Second"]);
  });
});
