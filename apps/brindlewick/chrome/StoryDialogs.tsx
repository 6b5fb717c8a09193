// The two questions the root asks through the page: a name, and a confirmation.
import { ConfirmDialog } from "../../suite/web/ui/dialogs/ConfirmDialog";
import { InputDialog } from "../../suite/web/ui/dialogs/InputDialog";

export interface StoryPromptDialogProps {
  open: boolean;
  title: string;
  label?: string;
  initialValue?: string;
  confirmLabel?: string;
  /** Receives the trimmed name; a blank one is never submitted. */
  onConfirm(value: string): void;
  onCancel(): void;
}

export function StoryPromptDialog({
  open,
  title,
  label = "Name",
  initialValue = "",
  confirmLabel = "Save",
  onConfirm,
  onCancel,
}: StoryPromptDialogProps) {
  return (
    <InputDialog
      // A different question starts from its own initial value even when no close came between.
      key={`${title}\u0000${initialValue}`}
      isOpen={open}
      title={title}
      label={label}
      placeholder={label}
      defaultValue={initialValue}
      confirmLabel={confirmLabel}
      cancelLabel="Cancel"
      requireText
      onConfirm={onConfirm}
      onCancel={onCancel}
    />
  );
}

export interface StoryConfirmDialogProps {
  open: boolean;
  title: string;
  message: string;
  confirmLabel?: string;
  onConfirm(): void;
  onCancel(): void;
}

export function StoryConfirmDialog({
  open,
  title,
  message,
  confirmLabel = "Delete",
  onConfirm,
  onCancel,
}: StoryConfirmDialogProps) {
  if (!open) return null;
  return (
    <ConfirmDialog
      message={message}
      options={{
        title,
        confirmLabel,
        cancelLabel: "Cancel",
        destructive: true,
      }}
      onAnswer={(confirmed) => (confirmed ? onConfirm() : onCancel())}
    />
  );
}
