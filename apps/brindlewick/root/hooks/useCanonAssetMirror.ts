// The universe's canon files mirrored into the story's asset list. The universe is indexed once per
// opened path; every project shown in it (a story opened, created or switched to, an undo to a state
// from before the index answered) gets that list. Files the user imports go through the side panels'
// import flow.
import { useEffect, useState } from "react";
import {
  holdsCanonAssets,
  withCanonAssets,
  type AssetMetadata,
} from "../../model/assets";
import type { StoryProject } from "../../model/project";
import type { StateStore } from "../stateStore";
import { showProject, type StoryRootState } from "../storyRootState";

export interface AssetBridge {
  readonly indexCanonAssets: (universePath: string) => Promise<unknown[]>;
}

interface CanonList {
  readonly universePath: string;
  readonly assets: readonly AssetMetadata[];
}

export function useCanonAssetMirror(
  store: StateStore<StoryRootState>,
  bridge: AssetBridge,
  desktop: boolean,
  universePath: string | undefined,
  project: StoryProject | null | undefined,
) {
  const [canon, setCanon] = useState<CanonList>();

  useEffect(() => {
    if (!desktop || !universePath) return;
    let current = true;
    bridge.indexCanonAssets(universePath).then(
      (assets) => {
        // An answer for a universe that is no longer open is dropped.
        if (current)
          setCanon({ universePath, assets: assets as AssetMetadata[] });
      },
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [bridge, desktop, universePath]);

  useEffect(() => {
    if (!canon || !project) return;
    // Installed directly: the list is written with the next save, without an undo entry of its own.
    store.set((latest) =>
      latest.project &&
      latest.fileState.universePath === canon.universePath &&
      !holdsCanonAssets(latest.project.assets, canon.assets)
        ? showProject(latest, {
            ...latest.project,
            assets: withCanonAssets(latest.project.assets, canon.assets),
          })
        : latest,
    );
  }, [store, canon, project]);
}
