// The universe's files in the story: the canon list mirrored once per opened universe, and files the
// user imports recorded as UnCanon assets through one commit.
import { useCallback, useEffect } from "react";
import {
  applyImportedAssets,
  NO_UNIVERSE_FOR_ASSETS,
} from "../../model/assetImports";
import { withCanonAssets, type AssetMetadata } from "../../model/assets";
import type { StateStore } from "../stateStore";
import type { StoryCommits } from "../storyCommits";
import { showProject, type StoryRootState } from "../storyRootState";

export interface AssetBridge {
  readonly indexCanonAssets: (universePath: string) => Promise<unknown[]>;
  readonly importUniverseAssets: (universePath: string) => Promise<unknown[]>;
}

const errorText = (error: unknown) =>
  error instanceof Error ? error.message : String(error);

export function useAssetFlows(
  store: StateStore<StoryRootState>,
  commits: Pick<StoryCommits, "commitProjectChange">,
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

  return useCallback(async () => {
    const path = store.get().fileState.universePath;
    if (!path) {
      store.set((state) => ({ ...state, status: NO_UNIVERSE_FOR_ASSETS }));
      return;
    }
    try {
      const imported = (await bridge.importUniverseAssets(
        path,
      )) as AssetMetadata[];
      const project = store.get().project;
      if (!project) return;
      const outcome = applyImportedAssets(project, imported, {
        now: new Date().toISOString(),
        uuid: () => crypto.randomUUID(),
      });
      if (!outcome) return;
      if (!outcome.ok) {
        store.set((state) => ({ ...state, error: outcome.error }));
        return;
      }
      await commits.commitProjectChange(outcome.label, {
        project: outcome.project,
        message: outcome.message,
      });
    } catch (error) {
      store.set((state) => ({ ...state, error: errorText(error) }));
    }
  }, [store, commits, bridge]);
}
