// The workspace's top bar: home, the universe, settings, reveal, the save chip, the layout preset,
// the View popover, feedback and the theme.
import { FolderOpen, House, PanelsTopLeft, Settings } from "lucide-react";
import { getPlatformFileLabels } from "../../../suite/web/ui/platform";
import { UniverseIcon } from "../../../suite/web/ui/UniverseIcon";
import { loadFlowMapPanel } from "../../flowMap/loadFlowMapPanel";
import { FeedbackButton } from "../../chrome/FeedbackButton";
import type { UniverseSummaryRecord } from "../model/workspaceSettings";
import { useContextMenu } from "../../../suite/web/ui/menus/useContextMenu";
import type { ReactNode } from "react";
import type { LayoutPreset, PanelKind } from "../model/dockLayout";
import { SaveChip } from "./SaveChip";
import { ThemeToggle } from "./ThemeToggle";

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
const advisorPanel: [PanelKind, string] = ["ai-advisor", "AI Advisor"];

interface WorkspaceTopBarProps {
  /** The suite's application switcher, or the corner menu outside the suite. */
  switcher?: ReactNode;
  universeName: string;
  universeProfile: UniverseSummaryRecord | null;
  /** Absent where the folder cannot be shown (a browser-opened universe). */
  onReveal?(): void;
  showAiAdvisor: boolean;
  onAppSettings(): void;
  onFeedback(): void;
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
  onUniverseSettings?(): void;
  onToggleTheme(): void;
}

export function WorkspaceTopBar(props: WorkspaceTopBarProps) {
  // The popover closes on a press outside it or Escape; its own presses stay inside.
  const { menu: viewOpen, setMenu: setViewOpen } = useContextMenu<boolean>();
  const panels = props.showAiAdvisor
    ? [...viewPanels, advisorPanel]
    : viewPanels;
  const openCount = panels.filter(([kind]) => props.panelShown(kind)).length;
  return (
    <header className="hm-topbar dock-top-bar">
      {props.switcher}
      <button
        type="button"
        className="hm-icon-button dock-icon-button"
        title="Home"
        aria-label="Home"
        onClick={props.onHome}
      >
        <House size={16} />
      </button>
      <button
        type="button"
        className="hm-universe dock-universe-button"
        title="Universe settings"
        onClick={props.onUniverseSettings}
      >
        <UniverseIcon profile={props.universeProfile} size={28} />
        <strong>{props.universeName}</strong>
        <span className="hm-muted">{props.universeFolder}</span>
      </button>
      <button
        type="button"
        className="hm-icon-button dock-icon-button"
        title="Application settings"
        aria-label="Application settings"
        onClick={props.onAppSettings}
      >
        <Settings size={16} />
      </button>
      <button
        type="button"
        className="hm-icon-button dock-icon-button"
        title={
          props.onReveal
            ? getPlatformFileLabels().revealUniverse
            : "Reveal is available in the desktop app"
        }
        aria-label={getPlatformFileLabels().revealUniverse}
        disabled={!props.onReveal}
        onClick={props.onReveal}
      >
        <FolderOpen size={16} />
      </button>
      <span className="hm-spacer" />
      <SaveChip path={props.activePath} dirty={props.activeDirty} />
      <select
        className="hm-layout-select dock-layout-select"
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
      <span
        className="hm-view dock-command-group"
        onMouseDown={(event) => event.stopPropagation()}
      >
        <button
          type="button"
          className="vorne-button"
          title="Show workspace panels"
          aria-expanded={viewOpen === true}
          onClick={() => {
            if (!viewOpen) void loadFlowMapPanel().catch(() => undefined);
            setViewOpen(viewOpen ? null : true);
          }}
        >
          <PanelsTopLeft size={14} /> View {openCount}
        </button>
        {viewOpen && (
          <div
            className="hm-view-popover dock-panel-menu"
            role="dialog"
            aria-label="View workspace panels"
          >
            <header>
              <strong>View</strong>
              <button
                type="button"
                className="hm-icon-button dock-icon-button"
                aria-label="Close workspace panels"
                onClick={() => setViewOpen(null)}
              >
                ×
              </button>
            </header>
            <div role="group" aria-label="Toggle panels">
              {panels.map(([kind, label]) => (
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
                setViewOpen(null);
                props.onReviewChanges();
              }}
            >
              Review changes
            </button>
          </div>
        )}
      </span>
      <FeedbackButton onClick={props.onFeedback} />
      <ThemeToggle dark={props.dark} onToggle={props.onToggleTheme} />
    </header>
  );
}
