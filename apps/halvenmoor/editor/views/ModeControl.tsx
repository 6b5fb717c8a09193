// The document pane's mode control: Write (with its two writing modes) or Source.
import { useEffect, useRef, useState } from "react";

export type ModeChoice = "processed" | "semi" | "source" | "write";

const writingLabels = {
  processed: "Processed",
  semi: "Semi-processed",
} as const;
const writingModes = ["processed", "semi"] as const;

export function ModeControl({
  mode,
  writingMode,
  disabled,
  onChoose,
}: {
  mode: "write" | "source";
  writingMode: "processed" | "semi";
  disabled: boolean;
  onChoose(choice: ModeChoice): void;
}) {
  const [menuOpen, setMenuOpen] = useState(false);
  const [focusIndex, setFocusIndex] = useState(0);
  const items = useRef<(HTMLButtonElement | null)[]>([]);
  const main = useRef<HTMLButtonElement | null>(null);
  const box = useRef<HTMLDivElement | null>(null);

  useEffect(() => {
    if (menuOpen) items.current[focusIndex]?.focus();
  }, [menuOpen, focusIndex]);
  useEffect(() => {
    if (!menuOpen) return;
    const onPointer = (event: PointerEvent) => {
      if (!box.current?.contains(event.target as Node)) setMenuOpen(false);
    };
    document.addEventListener("pointerdown", onPointer);
    return () => document.removeEventListener("pointerdown", onPointer);
  }, [menuOpen]);

  const open = (index: number) => {
    setFocusIndex(index);
    setMenuOpen(true);
  };
  const close = () => {
    setMenuOpen(false);
    main.current?.focus();
  };
  const current = writingLabels[writingMode];

  return (
    <div
      className="hm-mode-control writing-mode-selector"
      role="group"
      aria-label="Editor mode"
      ref={box}
    >
      <button
        type="button"
        ref={main}
        className="hm-mode-main mode-toggle writing-mode-current"
        aria-pressed={mode === "write"}
        disabled={disabled}
        onClick={() => onChoose("write")}
      >
        {current}
      </button>
      <button
        type="button"
        className="hm-mode-menu-toggle"
        aria-label={`Writing: ${current}`}
        aria-haspopup="menu"
        aria-expanded={menuOpen}
        disabled={disabled}
        onClick={() =>
          menuOpen
            ? setMenuOpen(false)
            : open(writingModes.indexOf(writingMode))
        }
        onKeyDown={(event) => {
          if (event.key === "ArrowDown") {
            event.preventDefault();
            open(0);
          } else if (event.key === "ArrowUp") {
            event.preventDefault();
            open(writingModes.length - 1);
          }
        }}
      >
        ▾
      </button>
      {menuOpen && (
        <div className="hm-mode-menu writing-mode-menu" role="menu">
          {writingModes.map((choice, index) => (
            <button
              key={choice}
              type="button"
              role="menuitemradio"
              aria-checked={choice === writingMode}
              ref={(element) => {
                items.current[index] = element;
              }}
              onClick={() => {
                onChoose(choice);
                close();
              }}
              onKeyDown={(event) => {
                const last = writingModes.length - 1;
                const moves: Record<string, number> = {
                  ArrowDown: index === last ? 0 : index + 1,
                  ArrowUp: index === 0 ? last : index - 1,
                  Home: 0,
                  End: last,
                };
                if (event.key in moves) {
                  event.preventDefault();
                  setFocusIndex(moves[event.key]);
                } else if (event.key === "Escape") {
                  event.preventDefault();
                  close();
                }
              }}
            >
              {writingLabels[choice]}
            </button>
          ))}
        </div>
      )}
      <button
        type="button"
        className="hm-mode-source"
        aria-pressed={mode === "source"}
        disabled={disabled}
        onClick={() => onChoose("source")}
      >
        Source
      </button>
    </div>
  );
}
