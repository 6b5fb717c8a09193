// The open universe's session is stored whenever one of its fields changes, and only then.
import { useEffect } from "react";
import type { CanvasScope } from "../../model/project";
import type { StorySelection } from "../../model/storySelection";
import type { StorySettings } from "../../settings/storySettings";
import { sessionOf, type WorkspaceLayout } from "../workspaceLayout";

export function useSessionPersistence(
  universePath: string | undefined,
  loading: boolean,
  layout: WorkspaceLayout,
  selection: StorySelection | undefined,
  activeScope: CanvasScope | undefined,
  setSettings: (change: (current: StorySettings) => StorySettings) => void,
) {
  useEffect(() => {
    if (!universePath || loading) return;
    const session = sessionOf(layout, selection, activeScope);
    setSettings((current) => {
      const stored = current.workspaceSessions[universePath];
      if (JSON.stringify(stored) === JSON.stringify(session)) return current;
      return {
        ...current,
        workspaceSessions: {
          ...current.workspaceSessions,
          [universePath]: session,
        },
      };
    });
  }, [universePath, loading, layout, selection, activeScope, setSettings]);
}
