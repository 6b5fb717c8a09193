// The story application's start screen: the open universe, the ways to open one, its counts, its
// first findings and the recent universes.
import { FolderOpen, Settings, X } from "lucide-react";
import type { CSSProperties } from "react";
import type { StoryProject } from "../model/project";
import type { StoryUniverseProfile } from "../model/storyCanonIndex";
import type { StoryFinding } from "../model/storyFinding";
import type { StorySettings } from "../settings/storySettings";
import type { StoryFileState } from "../storage/storyFileState";
import { StoryFeedbackButton, StoryThemeButton } from "./chromeButtons";
import {
  buildStoryLinks,
  MAX_HOME_FINDINGS,
  pathName,
  recentRowDelayMs,
  storyDocumentState,
  storyHomeMetrics,
  storyUniverseName,
  type StoryLinks,
} from "./storyChromeModel";
import { StoryUniverseIcon } from "./StoryUniverseIcon";
import { AppIcon } from "../../suite/web/ui/appIcons";

export interface StoryHomeProps {
  project: StoryProject | null | undefined;
  workspace:
    | {
        readonly createdDefaultStory: boolean;
        readonly universeProfile?: StoryUniverseProfile;
      }
    | null
    | undefined;
  fileState: StoryFileState;
  settings: Pick<StorySettings, "recentProjects">;
  missingRecentProjects: ReadonlySet<string>;
  findings: readonly StoryFinding[];
  theme: string;
  onOpenSettings(): void;
  onToggleTheme(): void;
  onEnterWorkspace(): void;
  /** Given only outside the desktop host. */
  onOpenDemoUniverse?(): void;
  onOpenProject(): void;
  onOpenRecentProject(path: string): void;
  onRemoveRecentProject(path: string): void;
  onExportRuntime(): void;
  onFeedback(): void;
  links?: StoryLinks;
  resolveImage?(path: string): string | undefined;
}

export function StoryHome({
  project,
  workspace,
  fileState,
  settings,
  missingRecentProjects,
  findings,
  theme,
  onOpenSettings,
  onToggleTheme,
  onEnterWorkspace,
  onOpenDemoUniverse,
  onOpenProject,
  onOpenRecentProject,
  onRemoveRecentProject,
  onExportRuntime,
  onFeedback,
  links = buildStoryLinks(),
  resolveImage,
}: StoryHomeProps) {
  const profile = fileState.universeProfile ?? workspace?.universeProfile;
  const state = storyDocumentState(project, workspace);
  const metrics = storyHomeMetrics(project);
  const recents = settings.recentProjects;
  return (
    <main className="home-shell">
      <header className="home-topbar">
        <AppIcon app="brindlewick" size={28} />
        <div className="home-title">
          <h1>Brindlewick</h1>
          <span>Story-flow authoring workspace</span>
        </div>
        <span className="home-spacer" />
        <button
          type="button"
          className="icon-button"
          aria-label="Brindlewick settings"
          title="Brindlewick settings"
          onClick={onOpenSettings}
        >
          <Settings size={16} aria-hidden="true" />
        </button>
        {links.feedbackForm !== "" && (
          <StoryFeedbackButton onClick={onFeedback} />
        )}
        <StoryThemeButton theme={theme} onToggle={onToggleTheme} />
      </header>

      <section className="home-hero">
        <p className="eyebrow">Home</p>
        <h2>Open a universe</h2>
        <p>
          Brindlewick reads the same universe folder as Halvenmoor, previews its
          Markdown canon, and stores branching stories in{" "}
          <code>.orvanel/.brindlewick</code>.
        </p>
        {project && (
          <button
            type="button"
            className="active-project-card"
            onClick={onEnterWorkspace}
          >
            <StoryUniverseIcon
              profile={profile}
              size={34}
              resolveImage={resolveImage}
            />
            <span>
              <strong>{storyUniverseName(project, profile)}</strong>
              <small>
                {fileState.universePath ? pathName(fileState.universePath) : ""}{" "}
                - {state}
              </small>
            </span>
          </button>
        )}
      </section>

      <div className="home-actions">
        <button
          type="button"
          className="vorne-button primary"
          onClick={onOpenProject}
        >
          <FolderOpen size={15} aria-hidden="true" /> Open Universe
        </button>
        {onOpenDemoUniverse && (
          <button
            type="button"
            className="vorne-button"
            onClick={onOpenDemoUniverse}
          >
            Open Demo Universe
          </button>
        )}
        <button
          type="button"
          className="vorne-button"
          disabled={!project}
          onClick={onEnterWorkspace}
        >
          Workspace
        </button>
        <button
          type="button"
          className="vorne-button"
          disabled={!project}
          onClick={onExportRuntime}
        >
          Export Runtime
        </button>
      </div>

      <dl className="home-metrics">
        {(
          [
            ["Sequences", metrics.sequences],
            ["Branches", metrics.branches],
            ["Events", metrics.events],
            ["Data objects", metrics.dataObjects],
            ["Active sequence", metrics.activeSequence],
            ["Document", state],
          ] as const
        ).map(([label, value]) => (
          <div key={label} className="home-metric">
            <dt>{label}</dt>
            <dd>{value}</dd>
          </div>
        ))}
      </dl>

      {findings.length > 0 && (
        <section className="home-validation" aria-label="Validation">
          <h2>Validation</h2>
          {findings.slice(0, MAX_HOME_FINDINGS).map((finding, index) => (
            <div
              key={`${finding.code}:${index}`}
              className={`finding ${finding.severity}`}
            >
              <strong>{finding.code}</strong>
              <span>{finding.message}</span>
            </div>
          ))}
        </section>
      )}

      {recents.length > 0 && (
        <section className="recent-section" aria-label="Recent universes">
          <h2>Recent universes</h2>
          <ul className="recent-list">
            {recents.map((path, index) => {
              const missing = missingRecentProjects.has(path);
              const name = pathName(path);
              return (
                <li
                  key={path}
                  className={missing ? "recent-row missing" : "recent-row"}
                  style={
                    {
                      animationDelay: `${recentRowDelayMs(index)}ms`,
                    } as CSSProperties
                  }
                >
                  <button
                    type="button"
                    className="recent-open"
                    title={name}
                    onClick={() =>
                      missing
                        ? onRemoveRecentProject(path)
                        : onOpenRecentProject(path)
                    }
                  >
                    <strong>{name}</strong>
                    <small>{missing ? "Missing folder" : path}</small>
                  </button>
                  <button
                    type="button"
                    className="icon-button recent-remove"
                    aria-label="Remove recent universe"
                    title="Remove recent universe"
                    onClick={() => onRemoveRecentProject(path)}
                  >
                    <X size={14} aria-hidden="true" />
                  </button>
                </li>
              );
            })}
          </ul>
        </section>
      )}
    </main>
  );
}
