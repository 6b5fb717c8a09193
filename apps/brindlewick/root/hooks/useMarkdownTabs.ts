// The Markdown tabs' place in the root: they live in the workspace layout (so the universe's session
// keeps them) and their flows read and change them there.
import { useMemo, useRef } from "react";
import {
  activateMarkdownTab,
  createMarkdownTabCallbacks,
  type MarkdownTabDeps,
  type MarkdownTabs,
} from "../markdownTabs";
import type { StateStore } from "../stateStore";
import {
  markdownTabsOf,
  withMarkdownTabs,
  type WorkspaceLayout,
} from "../workspaceLayout";

export interface MarkdownTabsRootDeps extends Omit<
  MarkdownTabDeps,
  "tabs" | "showStatus"
> {
  readonly layout: WorkspaceLayout;
  readonly setLayout: (
    change: (layout: WorkspaceLayout) => WorkspaceLayout,
  ) => void;
  readonly showStatus: (text: string) => void;
  /** Asked before a tab with unsaved text is closed; its text goes with it. */
  readonly confirmDiscard: (title: string) => Promise<boolean>;
}

export function useMarkdownTabs(deps: MarkdownTabsRootDeps) {
  const latest = useRef(deps);
  latest.current = deps;
  return useMemo(() => {
    // Flows read the tabs when they start and change them through the layout's updater, so a save that
    // ends late patches the tabs as they are then.
    const tabs: StateStore<MarkdownTabs> = {
      get: () => markdownTabsOf(latest.current.layout),
      set: (next) =>
        latest.current.setLayout((layout) =>
          withMarkdownTabs(
            layout,
            typeof next === "function" ? next(markdownTabsOf(layout)) : next,
          ),
        ),
      subscribe: () => () => undefined,
    };
    const callbacks = createMarkdownTabCallbacks({
      tabs,
      store: deps.store,
      commits: deps.commits,
      storage: deps.storage,
      showStatus: (text) => latest.current.showStatus(text),
      ...(deps.clock ? { clock: deps.clock } : {}),
    });
    return {
      ...callbacks,
      onOpenById(canonRefId: string) {
        const ref = deps.store
          .get()
          .project?.canonRefs.find((candidate) => candidate.id === canonRefId);
        if (ref) callbacks.onOpen(ref);
      },
      onActivate(id: string) {
        tabs.set((state) => activateMarkdownTab(state, id));
      },
      async onClose(id: string) {
        const tab = tabs.get().tabs.find((candidate) => candidate.id === id);
        if (tab?.dirty && !(await latest.current.confirmDiscard(tab.title)))
          return;
        callbacks.onClose(id);
      },
    };
  }, [deps.store, deps.commits, deps.storage, deps.clock]);
}
