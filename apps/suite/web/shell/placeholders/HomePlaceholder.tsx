import { BookOpen, Folder, Moon, Sun, X } from "lucide-react";
import { SuiteMark } from "../SuiteMark";
import { baseName } from "../recentUniverses";

interface HomePlaceholderProps {
  sharedUniversePath: string | null;
  recentUniverses: readonly string[];
  message: string | null;
  isDark: boolean;
  onContinue(): void;
  onOpenRecentUniverse(path: string): void;
  onDismissMessage(): void;
  onToggleTheme(): void;
}

// Stands in for the suite home until it is built: continue with the shared universe or reopen a recent one.
export function HomePlaceholder(props: HomePlaceholderProps) {
  const { sharedUniversePath, recentUniverses, message, isDark } = props;
  return (
    <main className="home-shell suite-home-shell">
      <header className="suite-home-top">
        <SuiteMark size={36} tone={isDark ? "dark" : "light"} />
        <div>
          <h1>Orvanel Vorne</h1>
          <p>Universe-first authoring suite</p>
        </div>
        <button
          type="button"
          className="suite-home-icon-button"
          aria-label={isDark ? "Switch to light mode" : "Switch to dark mode"}
          title={isDark ? "Switch to light mode" : "Switch to dark mode"}
          onClick={props.onToggleTheme}
        >
          {isDark ? <Sun size={16} aria-hidden="true" /> : <Moon size={16} aria-hidden="true" />}
        </button>
      </header>
      <section className="suite-home-panel">
        {message && (
          <div className="suite-home-notice" role="status">
            <strong>{message}</strong>
            <button type="button" aria-label="Cerrar mensaje" title="Cerrar" onClick={props.onDismissMessage}>
              <X size={14} aria-hidden="true" />
            </button>
          </div>
        )}
        <span className="suite-home-eyebrow">Home</span>
        <h2>Choose a universe</h2>
        <p className="suite-home-lead">
          Open any local folder as a universe. Markdown stays readable, <code>.orvanel</code> keeps the portable metadata, and
          Halvenmoor, Brindlewick, and Tessarium share the same root.
        </p>
        {sharedUniversePath && (
          <button type="button" className="suite-home-current" onClick={props.onContinue}>
            <BookOpen size={28} aria-hidden="true" />
            <span>
              <strong>{baseName(sharedUniversePath) || "Loaded universe"}</strong>
              <small>{sharedUniversePath}</small>
            </span>
          </button>
        )}
        {sharedUniversePath && (
          <button type="button" className="vorne-button primary" onClick={props.onContinue}>
            Continue
          </button>
        )}
        {recentUniverses.length > 0 && (
          <div className="suite-home-recents">
            <h3>Recent universes</h3>
            {recentUniverses.map((path) => (
              <button key={path} type="button" title={`Open ${baseName(path)}`} onClick={() => props.onOpenRecentUniverse(path)}>
                <Folder size={16} aria-hidden="true" />
                <span>
                  <strong>{baseName(path)}</strong>
                  <small>{path}</small>
                </span>
              </button>
            ))}
          </div>
        )}
      </section>
    </main>
  );
}
