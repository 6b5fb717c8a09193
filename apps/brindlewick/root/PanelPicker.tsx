// The panel picker: a context menu over the workspace that shows or hides each side panel.
import { useEffect, useRef } from "react";
import { storyPanelIds, type StoryPanelId } from "../settings/storySession";
import type { PanelMap } from "./workspaceLayout";

export const panelPickerLabels: Readonly<Record<StoryPanelId, string>> = {
  assets: "Assets",
  logic: "Logic",
  player: "Player",
  outline: "Stories",
  export: "Export",
  connect: "Connect",
};

const MENU_WIDTH = 205;
const MENU_HEIGHT = 250;
const MARGIN = 8;

/** The menu's corner: at the pointer, kept inside the shell's box. */
export function panelPickerPosition(
  pointer: { x: number; y: number },
  shell: { left: number; top: number; width: number; height: number },
) {
  const clamp = (value: number, min: number, max: number) =>
    Math.max(min, Math.min(value, max));
  return {
    x: clamp(
      pointer.x - shell.left,
      MARGIN,
      Math.max(MARGIN, shell.width - MENU_WIDTH - MARGIN),
    ),
    y: clamp(
      pointer.y - shell.top,
      MARGIN,
      Math.max(MARGIN, shell.height - MENU_HEIGHT - MARGIN),
    ),
  };
}

export function PanelPicker({
  position,
  visibility,
  onToggle,
  onClose,
}: {
  position: { x: number; y: number };
  visibility: PanelMap;
  onToggle(panel: StoryPanelId): void;
  onClose(): void;
}) {
  const menu = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const onPointer = (event: PointerEvent) => {
      if (!menu.current?.contains(event.target as Node)) onClose();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    document.addEventListener("pointerdown", onPointer, true);
    document.addEventListener("keydown", onKey);
    return () => {
      document.removeEventListener("pointerdown", onPointer, true);
      document.removeEventListener("keydown", onKey);
    };
  }, [onClose]);
  return (
    <div
      ref={menu}
      role="menu"
      className="panel-picker panel-context-menu"
      style={{ left: position.x, top: position.y, position: "absolute" }}
    >
      <p className="panel-picker-heading">Panels</p>
      {storyPanelIds.map((panel) => (
        <button
          key={panel}
          type="button"
          role="menuitemcheckbox"
          aria-checked={visibility[panel]}
          onClick={() => onToggle(panel)}
        >
          {visibility[panel] ? "✓ " : ""}
          {panelPickerLabels[panel]}
        </button>
      ))}
    </div>
  );
}
