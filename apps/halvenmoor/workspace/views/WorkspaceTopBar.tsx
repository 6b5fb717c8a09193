// The workspace's top bar: home, the universe, the save chip, the layout preset and the View popover.
import { House, Moon, PanelsTopLeft, Sun } from "lucide-react";
import { useEffect, useRef, useState, type ReactNode } from "react";
import type { LayoutPreset, PanelKind } from "../model/dockLayout";
import { SaveChip } from "./SaveChip";

const presetNames: Record<LayoutPreset, string> = {
  default: "Default",
  writing: "Writing",
  graph: "Flow Map",
  focus: "Focus",
  custom: "Custom",
};
const viewPanels: [PanelKind, string][] = [
  ["explorer", "Explorer"],
  ["inspector", "Inspector"],
  ["links", "Links"],
  ["backlinks", "Backlinks"],
  ["graph", "Flow Map"],
];

interface WorkspaceTopBarProps {
  switcher?: ReactNode;
  universeName: string;
  universeFolder: string;
  activePath: string | null;
  activeDirty: boolean;
  preset: LayoutPreset;
  dark: boolean;
  panelShown(kind: PanelKind): boolean;
  onHome(): void;
  onPreset(preset: LayoutPreset): void;
  onTogglePanel(kind: PanelKind): void;
  onReviewChanges(): void;
  onToggleTheme(): void;
}

export function WorkspaceTopBar(props: WorkspaceTopBarProps) {
  const [viewOpen, setViewOpen] = useState(false);
  const popover = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!viewOpen) return;
    const onDown = (event: MouseEvent) => {
      if (!popover.current?.parentElement?.contains(event.target as Node))
        setViewOpen(false);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") setViewOpen(false);
    };
    window.addEventListener("mousedown", onDown);
    window.addEventListener("keydown", onKey);
    return () => {
      window.removeEventListener("mousedown", onDown);
      window.removeEventListener("keydown", onKey);
    };
  }, [viewOpen]);
  const openCount = viewPanels.filter(([kind]) =>
    props.panelShown(kind),
  ).length;
  return (
    <header className="hm-topbar">
      {props.switcher}
      <button
        type="button"
        className="hm-icon-button"
        title="Home"
        aria-label="Home"
        onClick={props.onHome}
      >
        <House size={16} />
      </button>
      <span className="hm-universe" title="Universe settings">
        <strong>{props.universeName}</strong>
        <span className="hm-muted">{props.universeFolder}</span>
      </span>
      <span className="hm-spacer" />
      <SaveChip path={props.activePath} dirty={props.activeDirty} />
      <select
        className="hm-layout-select"
        title="Workspace layout"
        aria-label="Workspace layout"
        value={props.preset}
        onChange={(event) => {
          const value = event.target.value as LayoutPreset;
          if (value !== "custom") props.onPreset(value);
        }}
      >
        {(["default", "writing", "graph", "focus"] as const).map((preset) => (
          <option key={preset} value={preset}>
            {presetNames[preset]}
          </option>
        ))}
        {props.preset === "custom" && <option value="custom">Custom</option>}
      </select>
      <span className="hm-view">
        <button
          type="button"
          className="vorne-button"
          title="Show workspace panels"
          aria-expanded={viewOpen}
          onClick={() => setViewOpen((open) => !open)}
        >
          <PanelsTopLeft size={14} /> View {openCount}
        </button>
        {viewOpen && (
          <div
            ref={popover}
            className="hm-view-popover"
            role="dialog"
            aria-label="View workspace panels"
          >
            <header>
              <strong>View</strong>
              <button
                type="button"
                className="hm-icon-button"
                aria-label="Close workspace panels"
                onClick={() => setViewOpen(false)}
              >
                ×
              </button>
            </header>
            <div role="group" aria-label="Toggle panels">
              {viewPanels.map(([kind, label]) => (
                <label key={kind}>
                  <input
                    type="checkbox"
                    checked={props.panelShown(kind)}
                    onChange={() => props.onTogglePanel(kind)}
                  />{" "}
                  {label}
                </label>
              ))}
            </div>
            <hr />
            <button
              type="button"
              className="vorne-button"
              onClick={() => {
                setViewOpen(false);
                props.onReviewChanges();
              }}
            >
              Review changes
            </button>
          </div>
        )}
      </span>
      <button
        type="button"
        className="hm-icon-button"
        title="Toggle theme"
        aria-label="Toggle theme"
        onClick={props.onToggleTheme}
      >
        {props.dark ? <Sun size={16} /> : <Moon size={16} />}
      </button>
    </header>
  );
}
