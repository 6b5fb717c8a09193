import {
  autoUpdate,
  flip,
  FloatingFocusManager,
  FloatingPortal,
  offset,
  shift,
  useFloating,
  useListNavigation,
  useInteractions,
  useRole,
} from "@floating-ui/react";
import { useLayoutEffect, useRef, useState, type ReactNode } from "react";

export type ContextMenuEntry =
  | { kind: "item"; label: string; icon?: ReactNode; danger?: boolean; disabled?: boolean; onSelect(): void }
  | { kind: "separator" };

interface ContextMenuProps {
  x: number;
  y: number;
  entries: readonly ContextMenuEntry[];
  label?: string;
  onClose(): void;
}

// A menu placed at a pointer position and kept inside the window.
export function ContextMenu({ x, y, entries, label, onClose }: ContextMenuProps) {
  const [activeIndex, setActiveIndex] = useState<number | null>(null);
  const listRef = useRef<Array<HTMLElement | null>>([]);
  const { refs, floatingStyles, context } = useFloating({
    open: true,
    onOpenChange: (open) => {
      if (!open) onClose();
    },
    placement: "bottom-start",
    strategy: "fixed",
    middleware: [offset(2), flip({ padding: 8 }), shift({ padding: 8 })],
    whileElementsMounted: autoUpdate,
  });

  useLayoutEffect(() => {
    refs.setPositionReference({
      getBoundingClientRect: () => ({ x, y, top: y, left: x, right: x, bottom: y, width: 0, height: 0 }),
    });
  }, [refs, x, y]);

  const role = useRole(context, { role: "menu" });
  const navigation = useListNavigation(context, { listRef, activeIndex, onNavigate: setActiveIndex, loop: true });
  const { getFloatingProps, getItemProps } = useInteractions([role, navigation]);

  let itemIndex = 0;
  return (
    <FloatingPortal>
      <FloatingFocusManager context={context} initialFocus={-1} modal={false}>
        <div
          ref={refs.setFloating}
          className="vorne-context-menu"
          aria-label={label}
          style={floatingStyles}
          onMouseDown={(event) => event.stopPropagation()}
          onContextMenu={(event) => event.preventDefault()}
          {...getFloatingProps()}
        >
          {entries.map((entry, position) => {
            if (entry.kind === "separator") return <div key={`separator-${position}`} className="vorne-menu-separator" role="separator" />;
            const index = itemIndex++;
            return (
              <button
                key={`${entry.label}-${position}`}
                ref={(node) => {
                  listRef.current[index] = node;
                }}
                type="button"
                role="menuitem"
                disabled={entry.disabled}
                tabIndex={activeIndex === index ? 0 : -1}
                className={entry.danger ? "vorne-context-item danger" : "vorne-context-item"}
                {...getItemProps({
                  onClick: () => {
                    onClose();
                    entry.onSelect();
                  },
                })}
              >
                {entry.icon}
                <span>{entry.label}</span>
              </button>
            );
          })}
        </div>
      </FloatingFocusManager>
    </FloatingPortal>
  );
}
