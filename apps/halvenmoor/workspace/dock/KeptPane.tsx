// A document pane that stays mounted while hidden. Hidden panes keep their place and layout
// (invisible, inert), so showing one again only repaints it. Should the dock ever move a pane, the
// element loses its scroll offsets: each scrolled element's offsets are noted while shown and put
// back when the pane is shown again.
import { useEffect, useLayoutEffect, useRef, type ReactNode } from "react";

export function KeptPane({
  hidden,
  children,
}: {
  hidden: boolean;
  children: ReactNode;
}) {
  const box = useRef<HTMLDivElement>(null);
  const hiddenNow = useRef(hidden);
  const offsets = useRef(new Map<Element, { top: number; left: number }>());

  useEffect(() => {
    const element = box.current;
    if (!element) return;
    const note = (event: Event) => {
      const target = event.target;
      if (hiddenNow.current || !(target instanceof Element)) return;
      offsets.current.set(target, {
        top: target.scrollTop,
        left: target.scrollLeft,
      });
    };
    element.addEventListener("scroll", note, { capture: true, passive: true });
    return () => element.removeEventListener("scroll", note, { capture: true });
  }, []);

  useLayoutEffect(() => {
    hiddenNow.current = hidden;
    const element = box.current;
    // Inert: a hidden pane takes neither focus nor clicks, and a focused field in it lets go.
    if (element) element.inert = hidden;
    if (hidden) return;
    for (const [target, { top, left }] of offsets.current) {
      if (!target.isConnected) {
        offsets.current.delete(target);
        continue;
      }
      if (target.scrollTop !== top) target.scrollTop = top;
      if (target.scrollLeft !== left) target.scrollLeft = left;
    }
  }, [hidden]);

  return (
    <div
      ref={box}
      className="dock-kept-pane"
      data-hidden={hidden || undefined}
      aria-hidden={hidden || undefined}
    >
      {children}
    </div>
  );
}
