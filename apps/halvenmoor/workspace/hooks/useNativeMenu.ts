// The native menu's commands reach the page as "halvenmoor-menu" messages; the latest handler
// answers them, so the listener is registered once.
import { useEffect, useRef } from "react";
import { listenToHost } from "../../../suite/web/hostServices";

export function useNativeMenu(handler: (id: string) => void) {
  const menuHandler = useRef<(id: string) => void>(() => {});
  menuHandler.current = handler;
  useEffect(
    () =>
      listenToHost<unknown>("halvenmoor-menu", (payload) =>
        menuHandler.current(String(payload)),
      ),
    [],
  );
}
