import { useEffect, useRef, useState } from "react";
import { useEscapeKey } from "../../suite/web/ui/useEscapeKey";

const MARGIN = 8;
/** The size popovers are assumed to take when kept inside the window. */
export const POPOVER_SIZE = { width: 340, height: 600 } as const;

export interface PopoverPlace {
  readonly left: number;
  readonly top: number;
}

/** Beside the anchor (or under it), moved back so an assumed 340 x 600 box stays 8 px inside the window. */
export function placePopover(
  anchor: DOMRect,
  where: "right" | "below",
): PopoverPlace {
  const left = where === "right" ? anchor.right + MARGIN : anchor.left;
  const top = where === "right" ? anchor.top : anchor.bottom + MARGIN;
  const maxLeft = window.innerWidth - POPOVER_SIZE.width - MARGIN;
  const maxTop = window.innerHeight - POPOVER_SIZE.height - MARGIN;
  return {
    left: Math.max(MARGIN, Math.min(left, maxLeft)),
    top: Math.max(MARGIN, Math.min(top, maxTop)),
  };
}

/** Closes on Escape and on a press outside the popover (and outside the button that opened it). */
export function usePopoverDismiss<T extends HTMLElement>(
  open: boolean,
  onClose: () => void,
  anchor?: HTMLElement | null,
) {
  const ref = useRef<T | null>(null);
  const close = useRef(onClose);
  close.current = onClose;
  useEscapeKey(onClose, { active: open });
  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node;
      if (ref.current?.contains(target) || anchor?.contains(target)) return;
      close.current();
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [open, anchor]);
  return ref;
}

/** Which popover is open and where its anchor was. */
export function useAnchoredPopover<T>() {
  const [state, setState] = useState<
    { value: T; anchor: HTMLElement } | undefined
  >(undefined);
  return {
    open: state,
    show: (value: T, anchor: HTMLElement) => setState({ value, anchor }),
    close: () => setState(undefined),
  };
}
