// The application's own start screen: open, create or reopen a universe.
import { AlertTriangle, ChevronRight } from "lucide-react";
import type { CSSProperties, ReactNode } from "react";
import { ContextMenu } from "../../../suite/web/ui/menus/ContextMenu";
import { useContextMenu } from "../../../suite/web/ui/menus/useContextMenu";
import { UniverseIcon } from "../../../suite/web/ui/UniverseIcon";
import { AppIcon } from "../../../suite/web/ui/appIcons";
import { FeedbackButton } from "../../chrome/FeedbackButton";
import {
  canOpenRecent,
  dashboardRecents,
  recentEntryDelayMs,
  type HomeMetrics,
} from "../../chrome/homeModel";
import { UniverseBasicsCard } from "../../chrome/UniverseBasicsCard";
import type { UniverseSummaryRecord } from "../model/workspaceSettings";
import { ThemeToggle } from "./ThemeToggle";

export interface OpenUniverseCard {
  name: string;
  folder: string;
  profile: UniverseSummaryRecord | null;
}

interface NotesHomeProps {
  switcher?: ReactNode;
  dark: boolean;
  status: "idle" | "loading" | "ready" | "error";
  errorMessage: string | null;
  recentUniverse: string | null;
  recentUniverses: readonly string[];
  profiles: Readonly<Record<string, UniverseSummaryRecord>>;
  missing: ReadonlySet<string>;
  openUniverse: OpenUniverseCard | null;
  metrics: HomeMetrics;
  onReturn(): void;
  onOpen(): void;
  onCreate(): void;
  onDemo(): void;
  onOpenRecent(path: string): void;
  onRemoveRecent(path: string): void;
  onFeedback(): void;
  onToggleTheme(): void;
}

const folderName = (path: string) =>
  path.split(/[/\\]/).filter(Boolean).pop() ?? path;

export function NotesHome(props: NotesHomeProps) {
  const recents = dashboardRecents(props.recentUniverses);
  const { menu, setMenu, close } = useContextMenu<{
    path: string;
    x: number;
    y: number;
  }>();
  return (
    <div className="hm-home home-shell">
      <header className="hm-topbar home-topbar">
        {props.switcher}
        <AppIcon app="halvenmoor" size={28} />
        <h1 className="hm-title">Halvenmoor</h1>
        <span className="hm-muted">Universe-first Markdown workspace</span>
        <span className="hm-spacer" />
        <FeedbackButton onClick={props.onFeedback} />
        <ThemeToggle dark={props.dark} onToggle={props.onToggleTheme} />
      </header>
      <main className="hm-home-body home-panel">
        <p className="hm-eyebrow">Home</p>
        <h2 className="hm-home-heading home-hero">Choose a universe</h2>
        <p className="hm-muted">
          Open any local folder as a universe. Markdown stays readable,{" "}
          <code>.orvanel</code> keeps the portable metadata, and Halvenmoor
          remembers where you were working.
        </p>
        {props.openUniverse && (
          <button
            type="button"
            className="hm-card active-universe-card hm-open-card"
            onClick={props.onReturn}
          >
            <UniverseIcon profile={props.openUniverse.profile} size={48} />
            <span>
              <strong>{props.openUniverse.name}</strong>
              <span className="hm-muted">{props.openUniverse.folder}</span>
            </span>
          </button>
        )}
        <div className="hm-home-actions">
          <button
            type="button"
            className="vorne-button primary"
            data-onboarding-target="halvenmoor.open-universe"
            onClick={props.onOpen}
          >
            Open Universe
          </button>
          <button
            type="button"
            className="vorne-button"
            data-onboarding-target="halvenmoor.create-universe"
            onClick={props.onCreate}
          >
            Create Universe
          </button>
          <button type="button" className="vorne-button" onClick={props.onDemo}>
            Explore demo universe
          </button>
          {canOpenRecent(props.recentUniverse) && (
            <button
              type="button"
              className="vorne-button"
              onClick={() => props.onOpenRecent(props.recentUniverse as string)}
            >
              Open Recent
            </button>
          )}
        </div>
        {!props.openUniverse && (
          <UniverseBasicsCard onCreate={props.onCreate} onOpen={props.onOpen} />
        )}
        <dl className="hm-metrics home-metrics">
          <div>
            <dt>Recent</dt>
            <dd data-metric="recent">{props.metrics.recent}</dd>
          </div>
          <div>
            <dt>Loaded entities</dt>
            <dd data-metric="entities">{props.metrics.entities}</dd>
          </div>
          <div>
            <dt>Templates</dt>
            <dd data-metric="templates">{props.metrics.templates}</dd>
          </div>
        </dl>
        {props.status === "error" && props.errorMessage && (
          <p className="hm-error-banner error-banner" role="alert">
            {props.errorMessage}
          </p>
        )}
        {props.status === "loading" && (
          <p className="hm-muted">Loading universe...</p>
        )}
        {recents.length > 0 && (
          <section className="hm-recents recent-section recent-list">
            <h2>Recent universes</h2>
            {recents.map((path, position) => (
              <button
                key={path}
                type="button"
                className={`hm-recent${props.missing.has(path) ? " missing" : ""}`}
                style={
                  {
                    animationDelay: `${recentEntryDelayMs(position)}ms`,
                  } as CSSProperties
                }
                onClick={() => props.onOpenRecent(path)}
                onContextMenu={(event) => {
                  event.preventDefault();
                  setMenu({ path, x: event.clientX, y: event.clientY });
                }}
              >
                <UniverseIcon profile={props.profiles[path]} size={34} />
                <span className="hm-recent-text">
                  <strong>
                    {props.profiles[path]?.name || folderName(path)}
                  </strong>
                  {props.missing.has(path) ? (
                    <span>
                      <AlertTriangle size={12} aria-hidden="true" /> Missing
                      folder
                    </span>
                  ) : (
                    <span>
                      {path} <ChevronRight size={12} aria-hidden="true" />
                    </span>
                  )}
                </span>
              </button>
            ))}
          </section>
        )}
      </main>
      {menu && (
        <ContextMenu
          x={menu.x}
          y={menu.y}
          label="Recent universe"
          entries={[
            {
              kind: "item",
              label: "Open",
              onSelect: () => {
                close();
                props.onOpenRecent(menu.path);
              },
            },
            {
              kind: "item",
              label: "Remove from Dashboard",
              danger: true,
              onSelect: () => {
                close();
                props.onRemoveRecent(menu.path);
              },
            },
          ]}
          onClose={close}
        />
      )}
    </div>
  );
}
