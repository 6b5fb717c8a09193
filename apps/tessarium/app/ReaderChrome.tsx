// The reader's screens around the pages: loading screen, reader home and diagnostics drawer.
import {
  AlertTriangle,
  FolderOpen,
  History,
  MessageSquareText,
  Moon,
  Settings,
  Sun,
} from "lucide-react";
import { AppIcon } from "../../suite/web/ui/appIcons";
import { BrandLoadingScreen } from "../../suite/web/ui/BrandLoadingScreen";
import { UniverseIcon } from "../../suite/web/ui/UniverseIcon";
import type { ReaderSite } from "../model/readerSite";

export function ReaderLoadingScreen({ message }: { message: string }) {
  return (
    <BrandLoadingScreen
      app="tessarium"
      title="Tessarium"
      line="A readable edition of your universe"
      message={message}
      iconSize={78}
      orbit
    />
  );
}

export const folderNameOf = (path: string): string =>
  path.replace(/\\/g, "/").replace(/\/+$/, "").split("/").pop() ?? path;

export function universeDisplayName(site: ReaderSite): string {
  return site.universeProfile?.name ?? site.title;
}

function storyCount(site: ReaderSite): number {
  return site.stories.length;
}

interface ReaderHomeProps {
  site: ReaderSite | null;
  loading: boolean;
  message: string;
  isError: boolean;
  dark: boolean;
  recentUniverses: readonly string[];
  recentUniverse?: string;
  settingsDialog: React.ReactNode;
  onOpenUniverse(): void;
  onOpenRecent(path?: string): void;
  onContinue(): void;
  onSettings(): void;
  onFeedback(): void;
  onToggleTheme(): void;
}

export function ReaderHome(props: ReaderHomeProps) {
  const { site } = props;
  return (
    <div className="home-shell">
      <header className="home-topbar">
        <div className="brand">
          <AppIcon app="tessarium" size={38} />
          <div>
            <h1>Tessarium</h1>
            <p>A readable edition of your universe</p>
          </div>
        </div>
        <div className="header-actions">
          <ReaderToolButtons
            className="icon-button"
            size={16}
            dark={props.dark}
            onSettings={props.onSettings}
            onFeedback={props.onFeedback}
            onToggleTheme={props.onToggleTheme}
          />
        </div>
      </header>
      {props.settingsDialog}
      <main className="home-panel">
        <div className="home-hero">
          <div className="home-copy">
            <p className="eyebrow">Home</p>
            <h2>Choose a universe</h2>
            <p>
              Open a Halvenmoor vault to read its published canon and stories as
              a living book.
            </p>
          </div>
          {site && (
            <button
              type="button"
              className="active-universe-card"
              onClick={props.onContinue}
            >
              <UniverseIcon profile={site.universeProfile} size={34} />
              <span>
                <span>Continue reading</span>
                <strong>{universeDisplayName(site)}</strong>
                <span>
                  {site.entities.length} entries · {storyCount(site)} stories
                </span>
              </span>
            </button>
          )}
        </div>
        <div className="home-actions">
          <button
            type="button"
            className="primary-action"
            onClick={props.onOpenUniverse}
          >
            <FolderOpen size={16} aria-hidden="true" /> Open Universe
          </button>
          {props.recentUniverse && (
            <button type="button" onClick={() => props.onOpenRecent()}>
              <History size={16} aria-hidden="true" /> Open Recent
            </button>
          )}
        </div>
        {props.loading && <p className="home-status">Opening universe...</p>}
        {props.isError && props.message && (
          <p className="error-banner" role="alert">
            {props.message}
          </p>
        )}
        {props.recentUniverses.length > 0 && (
          <section className="recent-section">
            <h3>Recent universes</h3>
            <ul className="recent-list">
              {props.recentUniverses.map((path) => (
                <li key={path}>
                  <button
                    type="button"
                    onClick={() => props.onOpenRecent(path)}
                  >
                    <strong>{folderNameOf(path)}</strong>
                    <span>{path}</span>
                  </button>
                </li>
              ))}
            </ul>
          </section>
        )}
      </main>
    </div>
  );
}

export function DiagnosticsDrawer({
  warnings,
  canSuggest,
  onSuggest,
  onClose,
}: {
  warnings: readonly string[];
  canSuggest: boolean;
  onSuggest(): void;
  onClose(): void;
}) {
  const count = warnings.length;
  return (
    <aside className="diagnostics-drawer" aria-label="Universe diagnostics">
      <header>
        <div>
          <p className="kicker">Publication health</p>
          <h2>Diagnostics</h2>
        </div>
        <button
          type="button"
          className="diagnostics-close"
          aria-label="Close"
          onClick={onClose}
        >
          ×
        </button>
      </header>
      <div className={`diagnostics-summary ${count > 0 ? "warning" : "clean"}`}>
        <strong>
          {count > 0
            ? `${count} issue${count === 1 ? "" : "s"} to review`
            : "Everything reads cleanly"}
        </strong>
        <p>Tessarium reports problems without changing source files.</p>
      </div>
      <ul>
        {warnings.map((warning, index) => (
          <li key={index}>
            <AlertTriangle size={13} aria-hidden="true" /> {warning}
          </li>
        ))}
      </ul>
      <footer>
        <p>Found a factual or writing error while reading?</p>
        <button type="button" disabled={!canSuggest} onClick={onSuggest}>
          Suggest correction to this entry
        </button>
      </footer>
    </aside>
  );
}

interface ReaderToolButtonsProps {
  className: string;
  size: number;
  dark: boolean;
  onSettings(): void;
  onFeedback(): void;
  onToggleTheme(): void;
}

// Settings, feedback and the light/dark switch, on the reader home and in the reading view's top bar.
export function ReaderToolButtons({
  className,
  size,
  dark,
  onSettings,
  onFeedback,
  onToggleTheme,
}: ReaderToolButtonsProps) {
  const ThemeIcon = dark ? Sun : Moon;
  const tools = [
    ["Settings", Settings, onSettings],
    ["Enviar feedback", MessageSquareText, onFeedback],
    ["Toggle theme", ThemeIcon, onToggleTheme],
  ] as const;
  return (
    <>
      {tools.map(([label, Icon, onClick]) => (
        <button
          key={label}
          type="button"
          className={className}
          title={label}
          aria-label={label}
          onClick={onClick}
        >
          <Icon size={size} aria-hidden="true" />
        </button>
      ))}
    </>
  );
}
