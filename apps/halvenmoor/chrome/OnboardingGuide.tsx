// The Spanish onboarding guide of the notes workspace: the first unfinished step and the list of all six.
import { Check, X } from "lucide-react";
import { shownStep, type OnboardingStep } from "./onboarding";

export interface OnboardingGuideProps {
  steps: readonly OnboardingStep[];
  onDismiss(): void;
  onRestart(): void;
}

export function OnboardingGuide({
  steps,
  onDismiss,
  onRestart,
}: OnboardingGuideProps) {
  const shown = shownStep(steps);
  const done = steps.filter((step) => step.complete).length;
  return (
    <aside
      className="onboarding-guide"
      aria-label="Halvenmoor onboarding guide"
    >
      <header className="onboarding-guide-header">
        <div>
          <p className="eyebrow">Guía de Halvenmoor</p>
          <h3>{shown.title}</h3>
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
      <p className="onboarding-guide-description">{shown.description}</p>
      <ol className="onboarding-guide-steps">
        {steps.map((step, index) => (
          <li
            key={step.id}
            data-step-id={step.id}
            className={[
              step.complete ? "complete" : "",
              index === shown.index ? "active" : "",
            ]
              .join(" ")
              .trim()}
          >
            <span className="onboarding-guide-mark" aria-hidden="true">
              {step.complete ? <Check size={12} /> : index + 1}
            </span>
            {step.title}
          </li>
        ))}
      </ol>
      <footer className="onboarding-guide-footer">
        {shown.finished ? (
          <button type="button" onClick={onRestart}>
            Repetir guía
          </button>
        ) : (
          <span>
            {done} de {steps.length} pasos completados
          </span>
        )}
      </footer>
    </aside>
  );
}
