// The icon picker: a grid of the explorer's icons placed inside the window; Escape or a click
// outside closes it.
import { useEffect } from "react";
import { X } from "lucide-react";
import { ICON_NAMES, iconLabel } from "../model/explorerIcons";
import { IconGlyph } from "./iconGlyphs";

export function IconPicker({
  x,
  y,
  onChoose,
  onClose,
}: {
  x: number;
  y: number;
  onChoose: (name: string) => void;
  onClose: () => void;
}) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => event.key === "Escape" && onClose();
    const onDown = (event: MouseEvent) => {
      if (!(event.target as HTMLElement).closest(".hm-icon-picker")) onClose();
    };
    window.addEventListener("keydown", onKey);
    window.addEventListener("mousedown", onDown);
    return () => {
      window.removeEventListener("keydown", onKey);
      window.removeEventListener("mousedown", onDown);
    };
  }, [onClose]);
  const width = 320;
  const height = 360;
  const left = Math.max(10, Math.min(x, window.innerWidth - width - 10));
  const top = Math.max(10, Math.min(y, window.innerHeight - height - 10));
  return (
    <div
      className="hm-icon-picker icon-picker"
      role="dialog"
      aria-label="Choose Icon"
      style={{ left, top, width, maxHeight: height }}
    >
      <header>
        <span>Choose Icon</span>
        <button type="button" aria-label="Close" onClick={onClose}>
          <X size={14} />
        </button>
      </header>
      <div className="hm-icon-grid icon-picker-grid">
        {ICON_NAMES.map((name) => (
          <button
            key={name}
            type="button"
            title={iconLabel(name)}
            onClick={() => onChoose(name)}
          >
            <IconGlyph name={name} size={18} />
            <span>{iconLabel(name)}</span>
          </button>
        ))}
      </div>
    </div>
  );
}
