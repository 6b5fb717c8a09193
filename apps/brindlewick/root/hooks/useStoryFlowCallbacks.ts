// The root's flows for the panels, the inspector and the canvas: local explorer, working copies, export and
// import, pictures for canvas nodes; made once per root and always reaching the newest dialogs and status.
import { useMemo, useRef } from "react";
import type { AssetMetadata } from "../../model/assets";
import type { StorySelection } from "../../model/storySelection";
import type { UniverseBridge } from "../../storage/universeBridge";
import { createCanvasImportCallbacks } from "../canvasImports";
import { createExportImportCallbacks } from "../exportImport";
import { createSidePanelActions } from "../sidePanelActions";
import type { StateStore } from "../stateStore";
import type { StoryCommits } from "../storyCommits";
import type { StoryRootState } from "../storyRootState";
import { createWorkingCopyCallbacks } from "../workingCopies";
import { useLocalExplorerCallbacks } from "./useLocalExplorerCallbacks";

export interface StoryFlowDeps {
  readonly store: StateStore<StoryRootState>;
  readonly commits: StoryCommits;
  readonly bridge: UniverseBridge;
  readonly onSelect: (selection: StorySelection | undefined) => void;
  readonly showStatus: (text: string) => void;
  /** A yes/no question in a modal; the title names the flow. */
  readonly confirm: (message: string, title: string) => Promise<boolean>;
  readonly reopenUniverse: (path: string) => Promise<void>;
}

export function useStoryFlowCallbacks(deps: StoryFlowDeps) {
  const latest = useRef(deps);
  latest.current = deps;
  const { store, commits, bridge } = deps;
  const localExplorer = useLocalExplorerCallbacks({
    store,
    commits,
    storage: bridge,
    onSelect: deps.onSelect,
    showStatus: deps.showStatus,
    confirm: (message) => deps.confirm(message, "Delete local entity"),
  });
  return useMemo(() => {
    const showStatus = (text: string) => latest.current.showStatus(text);
    const confirm = (title: string) => (message: string) =>
      latest.current.confirm(message, title);
    const exportImport = createExportImportCallbacks({
      store,
      commits,
      dialogs: bridge,
      showStatus,
      confirm: confirm("Import Twine story"),
    });
    const workingCopies = createWorkingCopyCallbacks({
      store,
      commits,
      storage: bridge,
      showStatus,
      confirm: confirm("Apply working copy"),
    });
    const panels = createSidePanelActions({
      store,
      commits,
      onSelect: (selection) => latest.current.onSelect(selection),
      showStatus,
      localExplorer,
      exportImport,
      storage: {
        importUniverseAssets: (path) =>
          bridge.importUniverseAssets<AssetMetadata>(path),
        initializePropertiesFile: (path) =>
          bridge.initializePropertiesFile(path),
      },
      reopenUniverse: async () => {
        const path = store.get().fileState.universePath;
        if (path) await latest.current.reopenUniverse(path);
      },
    });
    const canvasImports = createCanvasImportCallbacks({
      store,
      commits,
      storage: {
        importSceneImages: (path) =>
          bridge.importSceneImages<AssetMetadata>(path),
      },
      showStatus,
    });
    return {
      localExplorer,
      workingCopies,
      exportImport,
      panels,
      canvasImports,
    };
  }, [store, commits, bridge, localExplorer]);
}
