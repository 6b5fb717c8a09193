import { useCallback, useEffect, useState } from "react";

// A context menu's state: while one is set, any mouse press in the document or Escape clears it.
// The menu itself stops its own presses from reaching the document.
export function useContextMenu<T>() {
  const [menu, setMenu] = useState<T | null>(null);
  const close = useCallback(() => setMenu(null), []);

  useEffect(() => {
    if (menu === null) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") setMenu(null);
    };
    document.addEventListener("mousedown", close);
    document.addEventListener("keydown", onKeyDown);
    return () => {
      document.removeEventListener("mousedown", close);
      document.removeEventListener("keydown", onKeyDown);
    };
  }, [menu, close]);

  return { menu, setMenu, close };
}
