// The workspace's top bar: where the user is, and the history, panels, export, feedback and theme
// controls. Every action is the root's.
import { FolderOpen, Home, Settings, Upload } from "lucide-react";
import { openExternalUrl } from "../../suite/web/hostServices";
import { getTheme } from "../../suite/web/themes/themeRegistry";
import { useContextMenu } from "../../suite/web/ui/menus/useContextMenu";
import type { SuiteChrome } from "../../suite/web/ui/suiteChrome";
import type { StoryProject } from "../model/project";
import type { PanelFlags, StoryPanelId } from "../settings/storySession";
import type { StoryFileState } from "../storage/storyFileState";
import { StoryFeedbackButton, StoryThemeButton } from "./chromeButtons";
import {
  StoryCornerMenu,
  StoryHistoryMenu,
  StoryPanelsMenu,
} from "./StoryHeaderMenus";
import {
  buildStoryLinks,
  storyFeedbackAddress,
  storyLocationLine,
  storyUniverseName,
  type StoryLinks,
} from "./storyChromeModel";
import { StoryUniverseIcon } from "./StoryUniverseIcon";

export interface StoryHeaderProps {
  project: StoryProject | null | undefined;
  fileState: StoryFileState;
  exportOpen: boolean;
  theme: string;
  recentActions?: readonly string[];
  suiteChrome?: Pick<SuiteChrome, "onHome" | "renderAppSwitcher">;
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
  const popoverState = (which: Popover) => ({
    open: popover === which,
    onToggle: () => setPopover(popover === which ? null : which),
    onClose: close,
  });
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
      className="dock-top-bar brindlewick-topbar"
      aria-label="Workspace controls"
    >
      <div className="dock-top-left">
        {suiteChrome ? (
          suiteChrome.renderAppSwitcher()
        ) : (
          <StoryCornerMenu
            {...popoverState("corner")}
            markTone={getTheme(theme).isDark ? "dark" : "light"}
            onOpenSourcePage={
              links.sourcePage !== ""
                ? () => onOpenExternal(links.sourcePage)
                : undefined
            }
            onFeedback={cornerFeedback}
          />
        )}
        <button
          type="button"
          className="dock-icon-button"
          aria-label="Home"
          title="Home"
          onClick={suiteChrome ? suiteChrome.onHome : onHome}
        >
          <Home size={16} aria-hidden="true" />
        </button>
        <span className="dock-top-divider" aria-hidden="true" />
        <button
          type="button"
          className="dock-universe-button"
          title="Universe settings"
          onClick={onOpenSettings}
        >
          <StoryUniverseIcon profile={profile} resolveImage={resolveImage} />
          <span className="dock-universe-copy">
            <strong>{storyUniverseName(project, profile)}</strong>
            <small>{storyLocationLine(fileState) ?? "Open a universe"}</small>
          </span>
        </button>
        <button
          type="button"
          className="dock-icon-button dock-settings-button"
          aria-label="Application settings"
          title="Application settings"
          onClick={onOpenSettings}
        >
          <Settings size={16} aria-hidden="true" />
        </button>
        <button
          type="button"
          className="dock-icon-button"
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
      <div className="dock-top-right">
        <StoryHistoryMenu
          {...popoverState("history")}
          canUndo={canUndo}
          canRedo={canRedo}
          onUndo={onUndo}
          onRedo={onRedo}
          recentActions={recentActions}
        />
        {panelVisibility && onTogglePanelVisibility && (
          <StoryPanelsMenu
            {...popoverState("view")}
            panelVisibility={panelVisibility}
            onTogglePanelVisibility={onTogglePanelVisibility}
          />
        )}
        <button
          type="button"
          className={
            exportOpen
              ? "dock-icon-button dock-export-button active"
              : "dock-icon-button dock-export-button"
          }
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
