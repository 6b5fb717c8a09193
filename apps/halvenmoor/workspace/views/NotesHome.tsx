// The application's own start screen: open, create or reopen a universe.
import { AlertTriangle, ChevronRight } from "lucide-react";
import { ThemeToggle } from "./ThemeToggle";
import { BROWSER_ROOT_PREFIX } from "../model/universeLifecycle";
import type { UniverseSummaryRecord } from "../model/workspaceSettings";
import type { ReactNode } from "react";

interface NotesHomeProps {
  switcher?: ReactNode;
  dark: boolean;
  status: "idle" | "loading" | "ready" | "error";
  errorMessage: string | null;
  recentUniverse: string | null;
  recentUniverses: readonly string[];
  profiles: Readonly<Record<string, UniverseSummaryRecord>>;
  missing: ReadonlySet<string>;
  openUniverseName: string | null;
  onReturn(): void;
  onOpen(): void;
  onCreate(): void;
  onOpenRecent(path: string): void;
  onToggleTheme(): void;
}

const folderName = (path: string) =>
  path.split(/[/\\]/).filter(Boolean).pop() ?? path;

export function NotesHome(props: NotesHomeProps) {
  const recents = props.recentUniverses.filter(
    (path) => !path.startsWith(BROWSER_ROOT_PREFIX),
  );
  return (
    <div className="hm-home">
      <header className="hm-topbar">
        {props.switcher}
        <h1 className="hm-title">Halvenmoor</h1>
        <span className="hm-muted">Universe-first Markdown workspace</span>
        <span className="hm-spacer" />
        <ThemeToggle dark={props.dark} onToggle={props.onToggleTheme} />
      </header>
      <main className="hm-home-body">
        <p className="hm-eyebrow">Home</p>
        <h2 className="hm-home-heading">Choose a universe</h2>
        {props.openUniverseName && (
          <button
            type="button"
            className="hm-card hm-open-card"
            onClick={props.onReturn}
          >
            {props.openUniverseName}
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
          {props.recentUniverse &&
            !props.recentUniverse.startsWith(BROWSER_ROOT_PREFIX) && (
              <button
                type="button"
                className="vorne-button"
                onClick={() =>
                  props.onOpenRecent(props.recentUniverse as string)
                }
              >
                Open Recent
              </button>
            )}
        </div>
        {props.status === "error" && props.errorMessage && (
          <p className="hm-error-banner" role="alert">
            {props.errorMessage}
          </p>
        )}
        {props.status === "loading" && (
          <p className="hm-muted">Loading universe...</p>
        )}
        {recents.length > 0 && (
          <section className="hm-recents">
            <h2>Recent universes</h2>
            {recents.map((path) => (
              <button
                key={path}
                type="button"
                className={`hm-recent${props.missing.has(path) ? " missing" : ""}`}
                onClick={() => props.onOpenRecent(path)}
              >
                <strong>
                  {props.profiles[path]?.name ?? folderName(path)}
                </strong>
                {props.missing.has(path) ? (
                  <span>
                    <AlertTriangle size={12} /> Missing folder
                  </span>
                ) : (
                  <span>
                    {path} <ChevronRight size={12} />
                  </span>
                )}
              </button>
            ))}
          </section>
        )}
      </main>
    </div>
  );
}
