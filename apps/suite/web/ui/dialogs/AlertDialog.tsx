import { useRef } from "react";
import { useUiTexts } from "../../i18n/UiLanguageProvider";
import { ModalDialog } from "./ModalDialog";

export interface AlertOptions {
  title?: string;
  closeLabel?: string;
}

interface AlertDialogProps {
  message: string;
  options: AlertOptions;
  onClose(): void;
}

export function AlertDialog({ message, options, onClose }: AlertDialogProps) {
  const texts = useUiTexts();
  const closeRef = useRef<HTMLButtonElement>(null);
  return (
    <ModalDialog title={options.title || texts.notice} role="alertdialog" initialFocus={closeRef} onDismiss={onClose}>
      <p className="vorne-dialog-message">{message}</p>
      <div className="vorne-dialog-actions">
        <button ref={closeRef} type="button" className="vorne-button primary" onClick={onClose}>
          {options.closeLabel || texts.close}
        </button>
      </div>
    </ModalDialog>
  );
}
