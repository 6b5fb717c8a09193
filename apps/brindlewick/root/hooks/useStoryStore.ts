// The root's state record, held outside React so that flows resumed after an await read the newest one.
import { useMemo, useSyncExternalStore } from "react";
import { createStateStore } from "../stateStore";
import { initialRootState, type StoryRootState } from "../storyRootState";

export function useStoryStore() {
  const store = useMemo(
    () => createStateStore<StoryRootState>(initialRootState),
    [],
  );
  const state = useSyncExternalStore(store.subscribe, store.get, store.get);
  return { store, state };
}
