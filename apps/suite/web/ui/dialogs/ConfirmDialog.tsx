import { useRef } from "react";
import { useUiTexts } from "../../i18n/UiLanguageProvider";
import { ModalDialog } from "./ModalDialog";

export interface ConfirmOptions {
  title?: string;
  confirmLabel?: string;
  cancelLabel?: string;
  destructive?: boolean;
}

interface ConfirmDialogProps {
  message: string;
  options: ConfirmOptions;
  onAnswer(confirmed: boolean): void;
}

export function ConfirmDialog({
  message,
  options,
  onAnswer,
}: ConfirmDialogProps) {
  const texts = useUiTexts();
  const confirmRef = useRef<HTMLButtonElement>(null);
  return (
    <ModalDialog
      title={options.title || texts.confirm}
      role="alertdialog"
      initialFocus={confirmRef}
      onDismiss={() => onAnswer(false)}
    >
      <p className="vorne-dialog-message">{message}</p>
      <div className="vorne-dialog-actions">
        <button
          type="button"
          className="vorne-button"
          onClick={() => onAnswer(false)}
        >
          {options.cancelLabel || texts.cancel}
        </button>
        <button
          ref={confirmRef}
          type="button"
          className={
            options.destructive
              ? "vorne-button destructive danger"
              : "vorne-button primary"
          }
          onClick={() => onAnswer(true)}
        >
          {options.confirmLabel || texts.confirm}
        </button>
      </div>
    </ModalDialog>
  );
}
