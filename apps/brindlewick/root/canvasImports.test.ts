import { describe, expect, it, vi } from "vitest";
import type { AssetMetadata } from "../model/assets";
import { findEvent } from "../model/lookups";
import { createCanvasImportCallbacks } from "./canvasImports";
import { setUpRoot } from "./testing/flowHarness";

const picture: AssetMetadata = {
  name: "Pier.png",
  path: ".orvanel/assets/image/Pier.png",
  kind: "image",
  extension: "png",
  size: 10,
};

function imports(
  answer: readonly AssetMetadata[],
  options: Parameters<typeof setUpRoot>[0] = {},
) {
  const root = setUpRoot(options);
  const storage = { importSceneImages: vi.fn(async () => [...answer]) };
  const callbacks = createCanvasImportCallbacks({
    store: root.store,
    commits: root.commitsApi,
    storage,
    showStatus: root.showStatus,
    uuid: () => "uuid-1",
    now: () => new Date("2026-03-04T05:06:07.000Z"),
  });
  return { ...root, callbacks, storage };
}

describe("pictures imported from canvas nodes", () => {
  it("records a scene image on a speech beat and a cover on an event, each in its own commit", async () => {
    const root = imports([picture]);
    await root.callbacks.onImportSceneImage("event:docks", "d1", "b5");
    await root.callbacks.onImportEventCover("event:docks");
    expect(root.commits.map((commit) => commit.label)).toEqual([
      "Set scene image",
      "Set event cover image",
    ]);
    expect(root.statuses).toEqual([
      "Set scene image.",
      "Set event cover image.",
    ]);
    const docks = findEvent(root.store.get().project!, "event:docks")!;
    const beat = docks.dialogues[0]!.beats.find((item) => item.id === "b5")!;
    expect(beat.sceneImage).toEqual({
      id: "scene-image:uuid-1",
      assetId: expect.any(String),
    });
    expect(docks.coverImage?.id).toBe("event-cover:uuid-1");
    expect(
      root.store
        .get()
        .project!.assets.some(
          (asset) => asset.id === docks.coverImage?.assetId,
        ),
    ).toBe(true);
  });

  // Each row: the picker's answer, the request, and what the root shows instead of a commit.
  const refusals: readonly {
    name: string;
    answer: readonly AssetMetadata[];
    universe?: boolean;
    run: (callbacks: ReturnType<typeof imports>["callbacks"]) => Promise<void>;
    status?: string;
    error?: string;
  }[] = [
    {
      name: "no universe: a status, and the picker never opens",
      answer: [picture],
      universe: false,
      run: (callbacks) =>
        callbacks.onImportSceneImage("event:docks", undefined, "b1"),
      status: "Open a universe before importing scene images.",
    },
    {
      name: "no universe for a cover",
      answer: [picture],
      universe: false,
      run: (callbacks) => callbacks.onImportEventCover("event:docks"),
      status: "Open a universe before importing event cover images.",
    },
    {
      name: "a cancelled picker ends silently",
      answer: [],
      run: (callbacks) =>
        callbacks.onImportSceneImage("event:docks", undefined, "b1"),
    },
    {
      name: "a direction beat takes no scene image",
      answer: [picture],
      run: (callbacks) =>
        callbacks.onImportSceneImage("event:docks", undefined, "b2"),
      error: "Scene images can only be added to an existing speech beat.",
    },
    {
      name: "a cover for an event that is gone",
      answer: [picture],
      run: (callbacks) => callbacks.onImportEventCover("event:gone"),
      error: "Event not found while importing the cover image.",
    },
  ];
  it.each(refusals)(
    "$name",
    async ({ answer, universe, run, status, error }) => {
      const root = imports(answer, { universe });
      await run(root.callbacks);
      expect(root.commits).toEqual([]);
      expect(root.statuses).toEqual(status ? [status] : []);
      expect(root.store.get().error).toBe(error);
      expect(root.storage.importSceneImages).toHaveBeenCalledTimes(
        universe === false ? 0 : 1,
      );
    },
  );
});
