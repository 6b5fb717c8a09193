import {
  autoUpdate,
  flip,
  FloatingFocusManager,
  FloatingPortal,
  offset,
  shift,
  size,
  useClick,
  useDismiss,
  useFloating,
  useInteractions,
  useRole,
} from "@floating-ui/react";
import { ChevronDown } from "lucide-react";
import { useRef, useState, type MouseEvent } from "react";

interface FontSelectorProps {
  currentFont: string;
  onSelectFont(stack: string): void;
  availableFonts: readonly string[];
}

export function firstFontFamily(stack: string): string {
  const first = stack.split(",")[0]?.trim().replace(/["']/g, "") ?? "";
  return first || "Default";
}

// Presses on the trigger and the options keep focus where it was (usually the editor).
const keepFocus = (event: MouseEvent) => event.preventDefault();

export function FontSelector({ currentFont, onSelectFont, availableFonts }: FontSelectorProps) {
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState("");
  const searchRef = useRef<HTMLInputElement>(null);
  const focusBeforeOpen = useRef<HTMLElement | null>(null);

  const changeOpen = (next: boolean) => {
    if (next) focusBeforeOpen.current = document.activeElement as HTMLElement | null;
    else setSearch("");
    setOpen(next);
  };

  const { refs, floatingStyles, context } = useFloating({
    open,
    onOpenChange: changeOpen,
    placement: "bottom-start",
    middleware: [
      offset(4),
      flip({ padding: 8 }),
      shift({ padding: 8 }),
      size({
        padding: 8,
        apply({ availableHeight, elements }) {
          elements.floating.style.maxHeight = `${Math.max(160, Math.min(360, availableHeight))}px`;
        },
      }),
    ],
    whileElementsMounted: autoUpdate,
  });
  const click = useClick(context);
  const dismiss = useDismiss(context, { outsidePressEvent: "mousedown" });
  const role = useRole(context, { role: "listbox" });
  const { getReferenceProps, getFloatingProps } = useInteractions([click, dismiss, role]);

  const needle = search.trim().toLowerCase();
  const fonts = availableFonts.filter((stack) => stack.toLowerCase().includes(needle));

  const choose = (stack: string) => {
    onSelectFont(stack);
    changeOpen(false);
  };

  return (
    <>
      <button
        ref={refs.setReference}
        type="button"
        className="vorne-font-trigger"
        title="Font family"
        onMouseDown={keepFocus}
        {...getReferenceProps()}
      >
        <span style={{ fontFamily: currentFont || undefined }}>{firstFontFamily(currentFont)}</span>
        <ChevronDown size={14} aria-hidden="true" />
      </button>
      {open && (
        <FloatingPortal>
          <FloatingFocusManager context={context} initialFocus={searchRef} returnFocus={focusBeforeOpen} modal={false}>
            <div ref={refs.setFloating} className="vorne-font-menu" style={floatingStyles} {...getFloatingProps()}>
              <input
                ref={searchRef}
                className="vorne-input"
                placeholder="Search fonts..."
                value={search}
                onChange={(event) => setSearch(event.target.value)}
                onKeyDown={(event) => {
                  if (event.key === "Enter" && fonts[0]) choose(fonts[0]);
                }}
              />
              <div className="vorne-font-options">
                {fonts.length === 0 && <div className="vorne-font-empty">No fonts found</div>}
                {fonts.map((stack) => (
                  <button
                    key={stack}
                    type="button"
                    role="option"
                    aria-selected={stack === currentFont}
                    className={stack === currentFont ? "vorne-font-option selected" : "vorne-font-option"}
                    style={{ fontFamily: stack }}
                    onMouseDown={keepFocus}
                    onClick={() => choose(stack)}
                  >
                    {firstFontFamily(stack)}
                  </button>
                ))}
              </div>
            </div>
          </FloatingFocusManager>
        </FloatingPortal>
      )}
    </>
  );
}
