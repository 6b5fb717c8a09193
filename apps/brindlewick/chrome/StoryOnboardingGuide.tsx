// The Spanish checklist of the first steps in a universe: the first unfinished step, and all of them.
import { Check, X } from "lucide-react";

export interface StoryOnboardingStep {
  readonly id: string;
  readonly title: string;
  readonly description: string;
  readonly complete: boolean;
}

export function StoryOnboardingGuide({
  steps,
  onDismiss,
  onRestart,
  onOpenStories,
}: {
  steps: readonly StoryOnboardingStep[];
  onDismiss(): void;
  onRestart(): void;
  onOpenStories?(): void;
}) {
  const currentIndex = steps.findIndex((step) => !step.complete);
  const current = currentIndex >= 0 ? steps[currentIndex] : undefined;
  const done = steps.filter((step) => step.complete).length;
  return (
    <aside
      className="onboarding-guide story-onboarding-guide"
      aria-label="Brindlewick onboarding guide"
    >
      <header className="onboarding-guide-header">
        <div>
          <p className="eyebrow">Guía de Brindlewick</p>
          <h3>{current ? current.title : "Fundamentos completados"}</h3>
        </div>
        <button
          type="button"
          className="onboarding-guide-close"
          aria-label="Cerrar guía"
          title="Cerrar guía"
          onClick={onDismiss}
        >
          <X size={14} aria-hidden="true" />
        </button>
      </header>
      <p className="onboarding-guide-description">
        {current
          ? current.description
          : "Ya conoces el flujo mínimo para comenzar una historia."}
      </p>
      {current?.id === "open-stories" && onOpenStories && (
        <button
          type="button"
          className="vorne-button primary"
          onClick={onOpenStories}
        >
          Open Stories
        </button>
      )}
      <ol className="onboarding-guide-steps">
        {steps.map((step, index) => (
          <li
            key={step.id}
            data-step-id={step.id}
            className={
              [
                step.complete ? "complete" : "",
                index === currentIndex ? "active" : "",
              ]
                .filter(Boolean)
                .join(" ") || undefined
            }
          >
            <span className="onboarding-guide-mark" aria-hidden="true">
              {step.complete ? <Check size={12} /> : index + 1}
            </span>
            {step.title}
          </li>
        ))}
      </ol>
      <footer className="onboarding-guide-footer">
        {current ? (
          <span>
            {done} de {steps.length} pasos completados
          </span>
        ) : (
          <button type="button" onClick={onRestart}>
            Repetir guía
          </button>
        )}
      </footer>
    </aside>
  );
}
