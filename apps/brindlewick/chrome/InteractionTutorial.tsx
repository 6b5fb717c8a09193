// The first-run card that explains the canvas gestures.
import { X } from "lucide-react";
import { ModalDialog } from "../../suite/web/ui/dialogs/ModalDialog";
import { getInteractionTutorialTexts } from "./interactionTutorialTexts";

export function InteractionTutorial({
  locale,
  onDismiss,
}: {
  locale?: string | null;
  onDismiss(): void;
}) {
  const texts = getInteractionTutorialTexts(locale);
  return (
    <ModalDialog
      title={texts.title}
      className="interaction-tutorial"
      onDismiss={onDismiss}
    >
      <p className="eyebrow interaction-tutorial-eyebrow">{texts.eyebrow}</p>
      <button
        type="button"
        className="interaction-tutorial-close"
        aria-label={texts.close}
        title={texts.close}
        onClick={onDismiss}
      >
        <X size={16} aria-hidden="true" />
      </button>
      <p className="interaction-tutorial-description">{texts.description}</p>
      <ol className="interaction-tutorial-steps">
        {texts.steps.map((step) => (
          <li key={step.title}>
            <strong>{step.title}</strong>
            <span>{step.detail}</span>
          </li>
        ))}
      </ol>
      <div className="vorne-dialog-actions">
        <button
          type="button"
          className="vorne-button primary"
          onClick={onDismiss}
        >
          {texts.dismiss}
        </button>
      </div>
    </ModalDialog>
  );
}
