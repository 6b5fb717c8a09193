// Nothing typed is lost on quit, reload or a relaunch without the user's say.
import { useEffect } from "react";
import { registerQuitGuard } from "../../../suite/web/quitGuard";
import type { SuiteChrome } from "../../../suite/web/ui/suiteChrome";
import { flushPendingText } from "../../editor/pendingText";
import type { WorkspaceSessionState } from "./useWorkspaceSession";

export function useUnsavedWorkGuards(
  suiteChrome: SuiteChrome | undefined,
  session: WorkspaceSessionState,
  settleRef: { readonly current: () => Promise<boolean> },
) {
  useEffect(
    () =>
      registerQuitGuard({
        hasUnsavedWork: () => {
          flushPendingText();
          return session.tabsRef.current.some((tab) => tab.dirty);
        },
        settle: () => settleRef.current(),
      }),
    [session.tabsRef],
  );
  useEffect(
    () =>
      suiteChrome?.registerUnsavedWorkCheck(() => {
        flushPendingText();
        return session.tabsRef.current.some((tab) => tab.dirty);
      }),
    [suiteChrome?.registerUnsavedWorkCheck, session.tabsRef],
  );
}
