import { useEffect, useRef } from "react";

// Calls `onEscape` when Escape is pressed anywhere in the page while `active`; the key's default
// action is prevented. `capture` runs it before the page's own handlers.
export function useEscapeKey(onEscape: () => void, { active = true, capture = false }: { active?: boolean; capture?: boolean } = {}): void {
  const handler = useRef(onEscape);
  handler.current = onEscape;
  useEffect(() => {
    if (!active) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      handler.current();
    };
    window.addEventListener("keydown", onKeyDown, capture);
    return () => window.removeEventListener("keydown", onKeyDown, capture);
  }, [active, capture]);
}
