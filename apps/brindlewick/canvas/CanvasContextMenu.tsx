/** The canvas's context menus: a list of entries, some with a flyout of options. */
import { useEffect, useRef, useState } from "react";

export interface MenuOption {
  readonly id: string;
  readonly label: string;
  readonly terminal?: boolean;
}

export type MenuEntry =
  | { readonly kind: "title"; readonly label: string }
  | { readonly kind: "separator" }
  | {
      readonly kind: "action";
      readonly label: string;
      readonly danger?: boolean;
      readonly onSelect: () => void;
    }
  | {
      readonly kind: "submenu";
      readonly label: string;
      readonly options: readonly MenuOption[];
      readonly onSelect: (id: string) => void;
    };

export function CanvasSubmenu({
  label,
  options,
  onSelect,
}: {
  label: string;
  options: readonly MenuOption[];
  onSelect: (id: string) => void;
}) {
  const [open, setOpen] = useState(false);
  return (
    <div
      className="canvas-submenu"
      onMouseEnter={() => setOpen(true)}
      onMouseLeave={() => setOpen(false)}
    >
      <button
        type="button"
        role="menuitem"
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen((value) => !value)}
      >
        {label} ›
      </button>
      {open && (
        <div className="canvas-submenu-flyout" role="menu" aria-label={label}>
          {options.map((option) => (
            <button
              key={option.id}
              type="button"
              role="menuitem"
              onClick={() => onSelect(option.id)}
            >
              {option.label}
              {option.terminal ? " (final)" : ""}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}

export interface CanvasContextMenuProps {
  readonly x: number;
  readonly y: number;
  readonly entries: readonly MenuEntry[];
  readonly onClose: () => void;
}

export function CanvasContextMenu({
  x,
  y,
  entries,
  onClose,
}: CanvasContextMenuProps) {
  const menu = useRef<HTMLDivElement>(null);
  useEffect(() => {
    // The element that had the focus gets it back when the menu closes.
    const previous = document.activeElement as HTMLElement | null;
    const key = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    window.addEventListener("keydown", key);
    return () => {
      window.removeEventListener("keydown", key);
      previous?.focus?.();
    };
  }, [onClose]);
  return (
    <div
      ref={menu}
      className="canvas-context-menu"
      role="menu"
      style={{ position: "absolute", left: x, top: y }}
      onContextMenu={(event) => event.preventDefault()}
    >
      {entries.map((entry, index) => {
        switch (entry.kind) {
          case "title":
            return (
              <div key={index} className="canvas-context-title">
                {entry.label}
              </div>
            );
          case "separator":
            return <hr key={index} />;
          case "submenu":
            return (
              <CanvasSubmenu
                key={index}
                label={entry.label}
                options={entry.options}
                onSelect={(id) => {
                  onClose();
                  entry.onSelect(id);
                }}
              />
            );
          default:
            return (
              <button
                key={index}
                type="button"
                role="menuitem"
                className={entry.danger ? "danger" : undefined}
                onClick={() => {
                  onClose();
                  entry.onSelect();
                }}
              >
                {entry.label}
              </button>
            );
        }
      })}
    </div>
  );
}
