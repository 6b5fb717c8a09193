// A search box with a list of rows, placed under the control that opened it and kept inside the window.
import {
  autoUpdate,
  FloatingPortal,
  offset,
  shift,
  size,
  useFloating,
} from "@floating-ui/react";
import {
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type RefObject,
} from "react";
import {
  createPickerSearch,
  moveHighlight,
  offersCreate,
  type PickerItem,
} from "./pickerSearch";
import { InspectorIcon } from "./propertyIcons";

export interface PickerAction {
  readonly id: string;
  readonly label: string;
  readonly icon?: string;
  readonly onSelect: () => void;
}

export interface SearchablePickerProps {
  readonly open: boolean;
  readonly anchorRef: RefObject<HTMLElement | null>;
  readonly items: readonly PickerItem[];
  readonly onSelect: (item: PickerItem) => void;
  readonly onClose: () => void;
  readonly placeholder?: string;
  readonly emptyLabel?: string;
  readonly onCreate?: (text: string) => void;
  readonly createLabel?: (text: string) => string;
  readonly maxResults?: number;
  readonly actions?: readonly PickerAction[];
}

/** Keeps a floating panel's height to the room left in the window, within the given bounds. */
export const heightWithin = (min: number, max: number) =>
  size({
    padding: 8,
    apply({ availableHeight, elements }) {
      elements.floating.style.maxHeight = `${Math.min(max, Math.max(min, availableHeight))}px`;
    },
  });

type Row =
  | { readonly kind: "action"; readonly action: PickerAction }
  | { readonly kind: "item"; readonly item: PickerItem }
  | { readonly kind: "create"; readonly text: string };

export function SearchablePicker(props: SearchablePickerProps) {
  const {
    open,
    anchorRef,
    items,
    onClose,
    placeholder = "Search…",
    emptyLabel = "No matches",
    maxResults = 50,
  } = props;
  const [query, setQuery] = useState("");
  const [highlight, setHighlight] = useState(0);
  const inputRef = useRef<HTMLInputElement>(null);
  const listRef = useRef<HTMLDivElement>(null);
  const search = useMemo(
    () => createPickerSearch(items, maxResults),
    [items, maxResults],
  );
  const { refs, floatingStyles } = useFloating({
    open,
    placement: "bottom-start",
    strategy: "fixed",
    middleware: [offset(4), shift({ padding: 8 }), heightWithin(160, 320)],
    whileElementsMounted: autoUpdate,
  });
  useLayoutEffect(() => {
    refs.setReference(anchorRef.current);
  }, [refs, anchorRef, open]);

  useEffect(() => {
    if (!open) return;
    setQuery("");
    setHighlight(0);
    const frame = requestAnimationFrame(() => inputRef.current?.focus());
    return () => cancelAnimationFrame(frame);
  }, [open]);

  const floating = refs.floating;
  useEffect(() => {
    if (!open) return;
    const onPointer = (event: PointerEvent) => {
      const target = event.target as Node;
      if (
        floating.current?.contains(target) ||
        anchorRef.current?.contains(target)
      )
        return;
      onClose();
    };
    document.addEventListener("pointerdown", onPointer, true);
    return () => document.removeEventListener("pointerdown", onPointer, true);
  }, [open, onClose, anchorRef, floating]);

  const rows: Row[] = [
    ...(props.actions ?? []).map((action) => ({
      kind: "action" as const,
      action,
    })),
    ...search(query).map((item) => ({ kind: "item" as const, item })),
    ...(props.onCreate && offersCreate(items, query)
      ? [{ kind: "create" as const, text: query.trim() }]
      : []),
  ];
  const shown = Math.min(highlight, Math.max(0, rows.length - 1));

  useEffect(() => {
    listRef.current
      ?.querySelector<HTMLElement>(`[data-picker-row="${shown}"]`)
      ?.scrollIntoView?.({ block: "nearest" });
  }, [shown]);

  if (!open) return null;
  const choose = (row: Row | undefined) => {
    if (!row) return;
    if (row.kind === "action") {
      onClose();
      row.action.onSelect();
    } else if (row.kind === "item") props.onSelect(row.item);
    else props.onCreate?.(row.text);
  };
  const hasMatches = rows.some((row) => row.kind !== "action");
  return (
    <FloatingPortal>
      <div
        ref={refs.setFloating}
        className="picker-popover"
        style={{ ...floatingStyles, zIndex: 60 }}
        role="dialog"
        aria-label={placeholder}
      >
        <input
          ref={inputRef}
          className="picker-popover-input"
          placeholder={placeholder}
          aria-label={placeholder}
          value={query}
          onChange={(event) => {
            setQuery(event.target.value);
            setHighlight(0);
          }}
          onKeyDown={(event) => {
            if (event.key === "ArrowDown" || event.key === "ArrowUp") {
              event.preventDefault();
              setHighlight(
                moveHighlight(
                  shown,
                  event.key === "ArrowDown" ? 1 : -1,
                  rows.length,
                ),
              );
            } else if (event.key === "Enter") {
              event.preventDefault();
              choose(rows[shown]);
            } else if (event.key === "Escape") {
              event.preventDefault();
              event.stopPropagation();
              event.nativeEvent.stopImmediatePropagation();
              onClose();
            }
          }}
        />
        <div className="picker-popover-list" role="listbox" ref={listRef}>
          {rows.map((row, position) => {
            const key =
              row.kind === "action"
                ? `action:${row.action.id}`
                : row.kind === "item"
                  ? `item:${row.item.id}`
                  : "create";
            const common = {
              "data-picker-row": position,
              role: "option" as const,
              "aria-selected": position === shown,
              onMouseEnter: () => setHighlight(position),
              onMouseDown: (event: React.MouseEvent) => event.preventDefault(),
              onClick: () => choose(row),
            };
            if (row.kind === "action")
              return (
                <div
                  key={key}
                  {...common}
                  className="picker-popover-item picker-popover-action"
                >
                  <span className="picker-popover-icon">
                    <InspectorIcon name={row.action.icon} />
                  </span>
                  <span className="picker-popover-label">
                    {row.action.label}
                  </span>
                </div>
              );
            if (row.kind === "create")
              return (
                <div
                  key={key}
                  {...common}
                  className="picker-popover-item picker-popover-create"
                >
                  {props.createLabel
                    ? props.createLabel(row.text)
                    : `Create "${row.text}"`}
                </div>
              );
            return (
              <div key={key} {...common} className="picker-popover-item">
                <span className="picker-popover-icon">
                  <InspectorIcon name={row.item.icon} />
                </span>
                <span className="picker-popover-label">{row.item.label}</span>
                {row.item.sublabel && (
                  <span className="picker-popover-sublabel">
                    {row.item.sublabel}
                  </span>
                )}
              </div>
            );
          })}
          {!hasMatches && (
            <div className="picker-popover-empty">{emptyLabel}</div>
          )}
        </div>
      </div>
    </FloatingPortal>
  );
}
