import { ArrowRight, BookOpen, Compass, Folder, FolderOpen, FolderPlus, MessageSquareText, Moon, Sun, Trash2, X } from "lucide-react";
import { useState } from "react";
import { VersionControlStatusButton } from "../../versionControl/VersionControlStatusButton";
import { baseName } from "../recentUniverses";
import { SuiteIcon } from "../../ui/artwork/SuiteIcon";
import type { VersionControlSummary } from "../../versionControl/versionControlSummary";

export interface SuiteHomeProps {
  sharedUniversePath: string | null;
  recentUniverses: readonly string[];
  message: string | null;
  versionControl: VersionControlSummary;
  isDark: boolean;
  showFeedbackPrompt: boolean;
  onOpenUniverse(): void;
  onCreateUniverse(): void;
  onContinue(): void;
  onOpenRecentUniverse(path: string): void;
  onRevealRecentUniverse(path: string): void;
  onRemoveRecentUniverse(path: string): void;
  onFeedback(): void;
  onDismissMessage(): void;
  onToggleTheme(): void;
  onDismissFeedbackPrompt(): void;
}

// Where the user picks the universe folder that the three applications share.
export function SuiteHome(props: SuiteHomeProps) {
  const { sharedUniversePath, recentUniverses, message, isDark } = props;
  const [firstStepsVisible, setFirstStepsVisible] = useState(true);
  const themeLabel = isDark ? "Switch to light mode" : "Switch to dark mode";

  const giveFeedback = () => {
    props.onDismissFeedbackPrompt();
    props.onFeedback();
  };

  return (
    <main className="home-shell suite-home-shell">
      <header className="suite-home-top">
        <SuiteIcon className="suite-home-brand" size={36} />
        <div className="suite-home-title">
          <h1>Orvanel Vorne</h1>
          <p>Universe-first authoring suite</p>
        </div>
        <button type="button" className="suite-home-icon-button" aria-label="Enviar feedback" title="Enviar feedback" onClick={giveFeedback}>
          <MessageSquareText size={16} aria-hidden="true" />
        </button>
        <button type="button" className="suite-home-icon-button" aria-label={themeLabel} title={themeLabel} onClick={props.onToggleTheme}>
          {isDark ? <Sun size={16} aria-hidden="true" /> : <Moon size={16} aria-hidden="true" />}
        </button>
      </header>

      <div className="suite-home-main-row">
        <aside className="suite-home-notices">
          {firstStepsVisible && (
            <div className="suite-home-notice suite-home-first-steps">
              <div>
                <span className="suite-home-eyebrow">Primeros pasos</span>
                <strong>Elige una carpeta para crear tu universo</strong>
                <p>Será la raíz compartida por Halvenmoor, Brindlewick y Tessarium.</p>
              </div>
              <button type="button" aria-label="Cerrar mensaje de primeros pasos" title="Cerrar" onClick={() => setFirstStepsVisible(false)}>
                <X size={14} aria-hidden="true" />
              </button>
            </div>
          )}
          {message && (
            <div className="suite-home-notice suite-home-status" role="status">
              <div>
                <span className="suite-home-eyebrow">Estado de Orvanel Vorne</span>
                <strong>{message}</strong>
              </div>
              <button type="button" aria-label="Cerrar mensaje" title="Cerrar" onClick={props.onDismissMessage}>
                <X size={14} aria-hidden="true" />
              </button>
            </div>
          )}
        </aside>

        <section className="suite-home-panel">
          <span className="suite-home-eyebrow">Home</span>
          <h2>Choose a universe</h2>
          <p className="suite-home-lead">
            Open any local folder as a universe. Markdown stays readable, <code>.orvanel</code> keeps the portable metadata, and
            Halvenmoor, Brindlewick, and Tessarium share the same root.
          </p>
          {sharedUniversePath && (
            <button type="button" className="suite-home-current" onClick={props.onContinue}>
              <BookOpen size={34} strokeWidth={1.5} aria-hidden="true" />
              <span>
                <strong>{baseName(sharedUniversePath) || "Loaded universe"}</strong>
                <small>{sharedUniversePath}</small>
              </span>
            </button>
          )}

          <div className="suite-home-actions">
            <button type="button" className="vorne-button primary" data-onboarding="suite.open-universe" onClick={props.onOpenUniverse}>
              <FolderOpen size={15} aria-hidden="true" />
              Abrir universo existente
            </button>
            <button type="button" className="vorne-button" data-onboarding="suite.create-universe" onClick={props.onCreateUniverse}>
              <FolderPlus size={15} aria-hidden="true" />
              Crear universo
            </button>
            <button type="button" className="vorne-button" data-onboarding="suite.demo-universe" onClick={props.onOpenUniverse}>
              <Compass size={15} aria-hidden="true" />
              Explorar universo demo
            </button>
            <span className="suite-home-feedback-anchor">
              <button type="button" className="vorne-button" onClick={giveFeedback}>
                <MessageSquareText size={15} aria-hidden="true" />
                Enviar feedback
              </button>
              {props.showFeedbackPrompt && (
                <div className="suite-feedback-prompt" role="dialog" aria-label="Leave feedback">
                  <button type="button" aria-label="Cerrar aviso de feedback" title="Cerrar" onClick={props.onDismissFeedbackPrompt}>
                    <X size={13} aria-hidden="true" />
                  </button>
                  <strong>¿Te gustaría dejar feedback?</strong>
                  <p>Cuéntanos cómo te está yendo con Orvanel Vorne.</p>
                </div>
              )}
            </span>
            {sharedUniversePath && (
              <button type="button" className="vorne-button suite-home-continue" onClick={props.onContinue}>
                Continue
                <ArrowRight size={15} aria-hidden="true" />
              </button>
            )}
          </div>

          {recentUniverses.length > 0 && (
            <section className="suite-home-recents" aria-label="Recent universes">
              <header>
                <h3>Recent universes</h3>
                <span>{recentUniverses.length} saved</span>
              </header>
              <ul>
                {recentUniverses.map((path) => {
                  const name = baseName(path);
                  return (
                    <li key={path} className="suite-home-recent">
                      <button type="button" className="suite-home-recent-open" title={`Open ${name}`} onClick={() => props.onOpenRecentUniverse(path)}>
                        <Folder size={16} aria-hidden="true" />
                        <span>
                          <strong>{name}</strong>
                          <small>{path}</small>
                        </span>
                      </button>
                      <button
                        type="button"
                        className="suite-home-recent-tool"
                        aria-label={`Reveal ${name} in Finder or Explorer`}
                        title="Open in Finder / Explorer"
                        onClick={() => props.onRevealRecentUniverse(path)}
                      >
                        <FolderOpen size={15} aria-hidden="true" />
                      </button>
                      <button
                        type="button"
                        className="suite-home-recent-tool"
                        aria-label={`Remove ${name} from recent universes`}
                        title="Remove from recents"
                        onClick={() => props.onRemoveRecentUniverse(path)}
                      >
                        <Trash2 size={15} aria-hidden="true" />
                      </button>
                    </li>
                  );
                })}
              </ul>
            </section>
          )}
        </section>

        <aside className="suite-home-side">
          <div className="suite-home-vcs-slot">
            {sharedUniversePath && <VersionControlStatusButton summary={props.versionControl} />}
          </div>
        </aside>
      </div>
    </main>
  );
}
