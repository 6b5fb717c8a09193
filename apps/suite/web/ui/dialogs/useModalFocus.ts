// Focus for a modal panel drawn by its owner: it moves in on opening, Tab and Shift+Tab go round
// inside it, and on closing it goes back to where it was. No focus guards are added around the
// panel (they would be unnamed buttons to assistive technology).
import { useEffect, useRef, type KeyboardEvent, type RefObject } from "react";
import { tabbable } from "tabbable";

export function useModalFocus(panel: RefObject<HTMLElement | null>) {
  const opener = useRef<Element | null>(null);
  useEffect(() => {
    opener.current = document.activeElement;
    const element = panel.current;
    if (element) (tabbable(element)[0] ?? element).focus();
    return () => {
      const back = opener.current;
      if (back instanceof HTMLElement && back.isConnected) back.focus();
    };
  }, [panel]);

  /** The panel's keydown handler for Tab. */
  return (event: KeyboardEvent) => {
    const element = panel.current;
    if (event.key !== "Tab" || event.defaultPrevented || !element) return;
    const items = tabbable(element);
    const first = items[0];
    const last = items.at(-1);
    if (!first || !last) {
      event.preventDefault();
      return;
    }
    const active = document.activeElement;
    const outside = !element.contains(active);
    if (event.shiftKey && (active === first || outside)) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && (active === last || outside)) {
      event.preventDefault();
      first.focus();
    }
  };
}
