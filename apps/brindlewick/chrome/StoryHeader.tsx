// The workspace's top bar: where the user is, and the history, panels, export, feedback and theme
// controls. Every action is the root's.
import {
  Eye,
  EyeOff,
  FolderOpen,
  Github,
  History,
  Home,
  MessageSquareText,
  Orbit,
  PanelsTopLeft,
  Redo2,
  Settings,
  Undo2,
  Upload,
} from "lucide-react";
import type { ReactNode } from "react";
import { openExternalUrl } from "../../suite/web/hostServices";
import { useContextMenu } from "../../suite/web/ui/menus/useContextMenu";
import type { StoryProject } from "../model/project";
import {
  storyPanelIds,
  type PanelFlags,
  type StoryPanelId,
} from "../settings/storySession";
import type { StoryFileState } from "../storage/storyFileState";
import { StoryFeedbackButton, StoryThemeButton } from "./chromeButtons";
import {
  buildStoryLinks,
  storyFeedbackAddress,
  storyLocationLine,
  storyUniverseName,
  type StoryLinks,
} from "./storyChromeModel";
import { StoryUniverseIcon } from "./StoryUniverseIcon";

/** What the header needs of the suite's chrome when it runs inside the suite. */
export interface StoryHeaderSuiteChrome {
  onHome(): void;
  renderAppSwitcher(): ReactNode;
}

export const storyPanelLabels: Readonly<Record<StoryPanelId, string>> = {
  assets: "Assets",
  logic: "Logic",
  player: "Player",
  outline: "Stories",
  export: "Export & Import",
  connect: "Connect",
};

export interface StoryHeaderProps {
  project: StoryProject | null | undefined;
  fileState: StoryFileState;
  exportOpen: boolean;
  theme: string;
  recentActions?: readonly string[];
  suiteChrome?: StoryHeaderSuiteChrome;
  panelVisibility?: PanelFlags;
  canUndo: boolean;
  canRedo: boolean;
  onOpenSettings(): void;
  onRevealUniverse(): void;
  onToggleTheme(): void;
  onExportRuntime(): void;
  onHome(): void;
  onFeedback?(): void;
  onUndo(): void;
  onRedo(): void;
  onTogglePanelVisibility?(panel: StoryPanelId): void;
  /** Addresses from the build; a button whose address is empty is not shown. */
  links?: StoryLinks;
  onOpenExternal?(url: string): void;
  resolveImage?(path: string): string | undefined;
}

type Popover = "corner" | "history" | "view";

const openInBrowser = (url: string) =>
  void openExternalUrl(url).catch(() => undefined);
// Presses inside a popover or on its button must not reach the document, which closes popovers.
const keepInside = {
  onMouseDown: (event: { stopPropagation(): void }) => event.stopPropagation(),
};

export function StoryHeader({
  project,
  fileState,
  exportOpen,
  theme,
  recentActions = [],
  suiteChrome,
  panelVisibility,
  canUndo,
  canRedo,
  onOpenSettings,
  onRevealUniverse,
  onToggleTheme,
  onExportRuntime,
  onHome,
  onFeedback,
  onUndo,
  onRedo,
  onTogglePanelVisibility,
  links = buildStoryLinks(),
  onOpenExternal = openInBrowser,
  resolveImage,
}: StoryHeaderProps) {
  const {
    menu: popover,
    setMenu: setPopover,
    close,
  } = useContextMenu<Popover>();
  const toggle = (which: Popover) =>
    setPopover(popover === which ? null : which);
  const hasUniverse = !!fileState.universePath;
  const profile = fileState.universeProfile;
  const feedbackAvailable = links.feedbackForm !== "";
  const cornerFeedback = feedbackAvailable
    ? (onFeedback ??
      (() =>
        onOpenExternal(
          storyFeedbackAddress(
            links.feedbackForm,
            "workspace",
            typeof navigator === "undefined" ? "" : navigator.platform,
            new Date(),
          ),
        )))
    : undefined;

  return (
    <header
      className="topbar dock-top-bar brindlewick-topbar"
      aria-label="Workspace controls"
    >
      <div className="topbar-left">
        {suiteChrome
          ? suiteChrome.renderAppSwitcher()
          : (links.sourcePage !== "" || cornerFeedback) && (
              <span className="brindlewick-corner" {...keepInside}>
                <button
                  type="button"
                  className="icon-button brindlewick-corner-button"
                  aria-label="Open Orvanel menu"
                  title="Orvanel menu"
                  aria-expanded={popover === "corner"}
                  onClick={() => toggle("corner")}
                >
                  {/* Stands in for the suite's mark until it is shared with the applications. */}
                  <Orbit size={18} aria-hidden="true" />
                </button>
                {popover === "corner" && (
                  <div
                    className="brindlewick-corner-panel"
                    role="menu"
                    aria-label="Orvanel menu"
                  >
                    {links.sourcePage !== "" && (
                      <button
                        type="button"
                        role="menuitem"
                        onClick={() => {
                          close();
                          onOpenExternal(links.sourcePage);
                        }}
                      >
                        <Github size={14} aria-hidden="true" /> Github
                      </button>
                    )}
                    {cornerFeedback && (
                      <button
                        type="button"
                        role="menuitem"
                        onClick={() => {
                          close();
                          cornerFeedback();
                        }}
                      >
                        <MessageSquareText size={14} aria-hidden="true" />{" "}
                        Enviar feedback
                      </button>
                    )}
                  </div>
                )}
              </span>
            )}
        <button
          type="button"
          className="icon-button"
          aria-label="Home"
          title="Home"
          onClick={suiteChrome ? suiteChrome.onHome : onHome}
        >
          <Home size={16} aria-hidden="true" />
        </button>
        <span className="topbar-divider" aria-hidden="true" />
        <button
          type="button"
          className="universe-button"
          title="Universe settings"
          onClick={onOpenSettings}
        >
          <StoryUniverseIcon profile={profile} resolveImage={resolveImage} />
          <span className="universe-button-text">
            <strong>{storyUniverseName(project, profile)}</strong>
            <small>{storyLocationLine(fileState) ?? "Open a universe"}</small>
          </span>
        </button>
        <button
          type="button"
          className="icon-button"
          aria-label="Application settings"
          title="Application settings"
          onClick={onOpenSettings}
        >
          <Settings size={16} aria-hidden="true" />
        </button>
        <button
          type="button"
          className="icon-button"
          aria-label="Reveal universe folder"
          title={
            hasUniverse ? "Reveal universe folder" : "Open a universe first"
          }
          disabled={!hasUniverse}
          onClick={onRevealUniverse}
        >
          <FolderOpen size={16} aria-hidden="true" />
        </button>
      </div>
      <div className="topbar-right">
        <span className="topbar-popover" {...keepInside}>
          <button
            type="button"
            className="icon-button"
            aria-label="History"
            title="History"
            aria-expanded={popover === "history"}
            onClick={() => toggle("history")}
          >
            <History size={16} aria-hidden="true" />
          </button>
          {popover === "history" && (
            <div
              className="topbar-menu history-menu"
              role="menu"
              aria-label="History"
            >
              <p className="topbar-menu-heading">History</p>
              <button
                type="button"
                role="menuitem"
                disabled={!canUndo}
                onClick={() => {
                  close();
                  onUndo();
                }}
              >
                <Undo2 size={14} aria-hidden="true" /> Undo
              </button>
              <button
                type="button"
                role="menuitem"
                disabled={!canRedo}
                onClick={() => {
                  close();
                  onRedo();
                }}
              >
                <Redo2 size={14} aria-hidden="true" /> Redo
              </button>
              <p className="topbar-menu-heading">Recent actions</p>
              {recentActions.length > 0 ? (
                <ol className="recent-actions">
                  {recentActions.map((action, index) => (
                    <li key={index}>{action}</li>
                  ))}
                </ol>
              ) : (
                <p className="topbar-menu-empty">No actions yet.</p>
              )}
            </div>
          )}
        </span>
        {panelVisibility && onTogglePanelVisibility && (
          <span className="topbar-popover" {...keepInside}>
            <button
              type="button"
              className="icon-button"
              aria-label="View"
              title="View panels"
              aria-expanded={popover === "view"}
              onClick={() => toggle("view")}
            >
              <PanelsTopLeft size={16} aria-hidden="true" />
            </button>
            {popover === "view" && (
              <div
                className="topbar-menu view-menu"
                role="menu"
                aria-label="Panels"
              >
                <p className="topbar-menu-heading">Panels</p>
                {storyPanelIds.map((panel) => {
                  const visible = panelVisibility[panel] !== false;
                  return (
                    <button
                      key={panel}
                      type="button"
                      role="menuitemcheckbox"
                      aria-checked={visible}
                      onClick={() => onTogglePanelVisibility(panel)}
                    >
                      <span
                        className={
                          visible ? "panel-eye visible" : "panel-eye hidden"
                        }
                        aria-hidden="true"
                      >
                        {visible ? <Eye size={14} /> : <EyeOff size={14} />}
                      </span>
                      {storyPanelLabels[panel]}
                    </button>
                  );
                })}
              </div>
            )}
          </span>
        )}
        <button
          type="button"
          className={exportOpen ? "topbar-button active" : "topbar-button"}
          onClick={onExportRuntime}
        >
          <Upload size={14} aria-hidden="true" /> Export &amp; Import
        </button>
        {onFeedback && feedbackAvailable && (
          <StoryFeedbackButton onClick={onFeedback} />
        )}
        <StoryThemeButton theme={theme} onToggle={onToggleTheme} />
      </div>
    </header>
  );
}
