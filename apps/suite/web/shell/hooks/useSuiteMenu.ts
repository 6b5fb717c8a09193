// Follows the suite's native menu event (desktop only) and hands each choice to the shell.
import { useEffect, useRef } from "react";
import { listenToHost } from "../../hostServices";
import { readSuiteMenuAction, type SuiteMenuAction } from "../suiteMenu";

export function useSuiteMenu(desktop: boolean, onAction: (action: SuiteMenuAction) => void): void {
  // The listener stays installed for the shell's life; it always calls the latest handler.
  const handler = useRef(onAction);
  handler.current = onAction;

  useEffect(() => {
    if (!desktop) return;
    return listenToHost<unknown>("suite-menu", (payload) => {
      const action = readSuiteMenuAction(payload);
      if (action) handler.current(action);
    });
  }, [desktop]);
}
