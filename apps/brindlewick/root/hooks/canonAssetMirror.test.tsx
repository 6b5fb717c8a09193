// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { act, cleanup, renderHook } from "@testing-library/react";
import { useSyncExternalStore } from "react";
import type { AssetMetadata } from "../../model/assets";
import type { StoryProject } from "../../model/project";
import { sampleProject } from "../testing/flowHarness";
import { createStateStore, type StateStore } from "../stateStore";
import {
  initialRootState,
  showProject,
  type StoryRootState,
} from "../storyRootState";
import { useCanonAssetMirror } from "./useCanonAssetMirror";

afterEach(cleanup);

const HARBOR = "/universes/harbor";
const file = (
  path: string,
  kind: string,
  size: number | null = 10,
): AssetMetadata => {
  const name = path.split("/").pop()!;
  return { name, path, kind, extension: name.split(".").pop()!, size };
};
const canon = [file("Mara.md", "document"), file("art/harbor.png", "image")];
const imported = {
  ...file(".orvanel/assets/image/photo.png", "image"),
  id: "asset:u1",
  origin: "uncanon",
  importedAt: "2026-01-02T03:04:05.000Z",
};

/** A host whose canon index answers when the test says so, per universe path. */
function deferredIndex() {
  const pending = new Map<string, (list: unknown[]) => void>();
  const calls: string[] = [];
  return {
    calls,
    bridge: {
      indexCanonAssets: (path: string) => {
        calls.push(path);
        return new Promise<unknown[]>((resolve) => pending.set(path, resolve));
      },
    },
    answer: (path: string, list: readonly AssetMetadata[]) =>
      act(async () => pending.get(path)!([...list])),
  };
}

function opened(project: StoryProject | undefined, universePath = HARBOR) {
  const base: StoryRootState = {
    ...initialRootState,
    fileState: { dirty: false, universePath },
  };
  return createStateStore(project ? showProject(base, project) : base);
}

function mount(
  store: StateStore<StoryRootState>,
  bridge: ReturnType<typeof deferredIndex>["bridge"],
  desktop = true,
) {
  return renderHook(() => {
    const state = useSyncExternalStore(store.subscribe, store.get);
    useCanonAssetMirror(
      store,
      bridge,
      desktop,
      state.fileState.universePath,
      state.project,
    );
  });
}

const assetIds = (store: StateStore<StoryRootState>) =>
  store.get().project?.assets.map((asset) => asset.id);

describe("the canon asset mirror", () => {
  it("puts the canon list ahead of the imports, without marking the story unsaved", async () => {
    const index = deferredIndex();
    const store = opened({ ...sampleProject, assets: [imported] });
    mount(store, index.bridge);
    await index.answer(HARBOR, canon);
    expect(assetIds(store)).toEqual([
      "canon-asset:Mara.md",
      "canon-asset:art/harbor.png",
      "asset:u1",
    ]);
    expect(store.get().fileState.dirty).toBe(false);
    expect(store.get().history.undo).toEqual([]);
  });

  it.each<[string, (project: StoryProject) => StoryProject]>([
    [
      "a story created after the index answered",
      () => ({ ...sampleProject, assets: [] }),
    ],
    [
      "a story switched to, saved with an older list",
      () => ({
        ...sampleProject,
        assets: [
          {
            ...file("gone.txt", "document"),
            id: "canon-asset:gone.txt",
            origin: "canon",
          },
          imported,
        ],
      }),
    ],
    [
      "an undo to a state from before the list",
      (current) => ({ ...current, assets: [imported] }),
    ],
  ])("gives the list again to %s", async (_name, next) => {
    const index = deferredIndex();
    const store = opened(sampleProject);
    mount(store, index.bridge);
    await index.answer(HARBOR, canon);
    act(() => store.set((state) => showProject(state, next(state.project!))));
    expect(assetIds(store)?.slice(0, 2)).toEqual([
      "canon-asset:Mara.md",
      "canon-asset:art/harbor.png",
    ]);
    // The universe was indexed once.
    expect(index.calls).toEqual([HARBOR]);
  });

  it("holds the list for a universe opened without a story until one is shown", async () => {
    const index = deferredIndex();
    const store = opened(undefined);
    mount(store, index.bridge);
    await index.answer(HARBOR, canon);
    expect(store.get().project).toBeUndefined();
    act(() => store.set((state) => showProject(state, sampleProject)));
    expect(assetIds(store)).toEqual([
      "canon-asset:Mara.md",
      "canon-asset:art/harbor.png",
    ]);
  });

  it("drops an answer that arrives after another universe was opened", async () => {
    const index = deferredIndex();
    const store = opened(sampleProject);
    mount(store, index.bridge);
    act(() =>
      store.set((state) => ({
        ...state,
        fileState: { ...state.fileState, universePath: "/universes/coast" },
      })),
    );
    await index.answer(HARBOR, canon);
    expect(assetIds(store)).toEqual([]);
    await index.answer("/universes/coast", [file("coast.md", "document")]);
    expect(assetIds(store)).toEqual(["canon-asset:coast.md"]);
  });

  it("asks nothing outside the desktop host", () => {
    const index = deferredIndex();
    mount(opened(sampleProject), index.bridge, false);
    expect(index.calls).toEqual([]);
  });
});
