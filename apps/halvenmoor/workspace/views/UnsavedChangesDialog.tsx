// One question per dirty tab: Save, Discard or Cancel.
import { useRef } from "react";
import { ModalDialog } from "../../../suite/web/ui/dialogs/ModalDialog";
import { useUiTexts } from "../../../suite/web/i18n/UiLanguageProvider";
import { fillText } from "../../../suite/web/i18n/fillText";

interface UnsavedChangesDialogProps {
  fileName: string;
  saving: boolean;
  onSave(): void;
  onDiscard(): void;
  onCancel(): void;
}

export function UnsavedChangesDialog({
  fileName,
  saving,
  onSave,
  onDiscard,
  onCancel,
}: UnsavedChangesDialogProps) {
  const texts = useUiTexts();
  const saveRef = useRef<HTMLButtonElement>(null);
  return (
    <ModalDialog
      title={texts.unsavedChanges}
      role="alertdialog"
      className="hm-unsaved-dialog unsaved-dialog modal-dialog"
      initialFocus={saveRef}
      onDismiss={() => {
        if (!saving) onCancel();
      }}
    >
      <p className="vorne-dialog-message modal-message">
        {fillText(texts.unsavedChangesMessage, { fileName })}
      </p>
      <div className="vorne-dialog-actions modal-footer">
        <button
          type="button"
          className="vorne-button modal-button modal-button-cancel"
          disabled={saving}
          onClick={onCancel}
        >
          {texts.cancel}
        </button>
        <button
          type="button"
          className="vorne-button modal-button modal-button-discard destructive"
          disabled={saving}
          onClick={onDiscard}
        >
          {texts.discard}
        </button>
        <button
          ref={saveRef}
          type="button"
          className="vorne-button modal-button modal-button-confirm primary"
          disabled={saving}
          onClick={onSave}
        >
          {saving ? texts.saving : texts.save}
        </button>
      </div>
    </ModalDialog>
  );
}
