// The universe's canon files mirrored into the story's asset list once per opened universe. Files the
// user imports go through the side panels' import flow.
import { useEffect } from "react";
import { withCanonAssets, type AssetMetadata } from "../../model/assets";
import type { StateStore } from "../stateStore";
import { showProject, type StoryRootState } from "../storyRootState";

export interface AssetBridge {
  readonly indexCanonAssets: (universePath: string) => Promise<unknown[]>;
}

export function useCanonAssetMirror(
  store: StateStore<StoryRootState>,
  bridge: AssetBridge,
  desktop: boolean,
  universePath: string | undefined,
  projectOpen: boolean,
) {
  // Indexed again once a story is open: a universe opened without one has no project to hold the list.
  useEffect(() => {
    if (!desktop || !universePath || !projectOpen) return;
    let current = true;
    bridge.indexCanonAssets(universePath).then(
      (canon) => {
        const state = store.get();
        // An answer for a universe that is no longer open is dropped.
        if (!current || !state.project) return;
        if (state.fileState.universePath !== universePath) return;
        // Installed directly: the list is written with the next save, without an undo entry of its own.
        store.set((latest) =>
          latest.project
            ? showProject(latest, {
                ...latest.project,
                assets: withCanonAssets(
                  latest.project.assets,
                  canon as AssetMetadata[],
                ),
              })
            : latest,
        );
      },
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [store, bridge, desktop, universePath, projectOpen]);
}
