import { useCallback, useRef, useState, type FormEvent } from "react";
import { useUiTexts } from "../../i18n/UiLanguageProvider";
import { ModalDialog } from "./ModalDialog";

export interface InputDialogProps {
  isOpen: boolean;
  // Tells one question from the next: each gets a dialog of its own, never an earlier one's typing.
  requestId?: number;
  title: string;
  placeholder?: string;
  defaultValue?: string;
  /** A visible label over the field; without one the title names it. */
  label?: string;
  confirmLabel?: string;
  cancelLabel?: string;
  /** The confirm button stays disabled while the text is blank, and the text is passed trimmed. */
  requireText?: boolean;
  onConfirm(value: string): void;
  onCancel(): void;
}

export function InputDialog({
  isOpen,
  requestId,
  defaultValue = "",
  ...rest
}: InputDialogProps) {
  if (!isOpen) return null;
  return (
    <OpenInputDialog key={requestId} defaultValue={defaultValue} {...rest} />
  );
}

function OpenInputDialog({
  title,
  placeholder,
  defaultValue,
  label,
  confirmLabel = "OK",
  cancelLabel,
  requireText = false,
  onConfirm,
  onCancel,
}: Omit<InputDialogProps, "isOpen" | "requestId">) {
  const texts = useUiTexts();
  const inputRef = useRef<HTMLInputElement>(null);
  const [value, setValue] = useState(defaultValue ?? "");

  const selectedOnOpen = useRef(false);

  // The focus manager focuses the field; its first focus selects the whole text.
  const selectOnFirstFocus = () => {
    if (selectedOnOpen.current) return;
    selectedOnOpen.current = true;
    inputRef.current?.select();
  };

  const blank = requireText && value.trim() === "";
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (blank) return;
    onConfirm(requireText ? value.trim() : value);
  };

  const field = (
    <input
      ref={inputRef}
      className="vorne-input"
      aria-label={label ? undefined : title}
      placeholder={placeholder || texts.enterValue}
      value={value}
      onFocus={selectOnFirstFocus}
      onChange={(event) => setValue(event.target.value)}
    />
  );

  return (
    <ModalDialog
      title={title}
      className="vorne-input-dialog"
      initialFocus={inputRef}
      onDismiss={onCancel}
    >
      <form onSubmit={submit}>
        {label ? (
          <label className="vorne-field">
            <span>{label}</span>
            {field}
          </label>
        ) : (
          field
        )}
        <div className="vorne-dialog-actions">
          <button type="button" className="vorne-button" onClick={onCancel}>
            {cancelLabel || texts.cancel}
          </button>
          <button
            type="submit"
            className="vorne-button primary"
            disabled={blank}
          >
            {confirmLabel}
          </button>
        </div>
      </form>
    </ModalDialog>
  );
}

interface InputRequest {
  id: number;
  title: string;
  placeholder: string;
  defaultValue: string;
  resolve(value: string | null): void;
}

// Holds one pending text question and answers it through a promise.
export function useInputDialog() {
  const [request, setRequest] = useState<InputRequest | null>(null);
  const requestRef = useRef<InputRequest | null>(null);
  const nextId = useRef(1);

  const settle = useCallback((value: string | null) => {
    const pending = requestRef.current;
    requestRef.current = null;
    setRequest(null);
    pending?.resolve(value);
  }, []);

  const promptUser = useCallback(
    (title: string, placeholder = "Enter value", defaultValue = "") =>
      new Promise<string | null>((resolve) => {
        // A new question replaces an unanswered one, which counts as cancelled.
        requestRef.current?.resolve(null);
        const next = {
          id: nextId.current++,
          title,
          placeholder,
          defaultValue,
          resolve,
        };
        requestRef.current = next;
        setRequest(next);
      }),
    [],
  );

  const closeInputDialog = useCallback(() => settle(null), [settle]);

  const inputDialog: InputDialogProps = {
    isOpen: request !== null,
    requestId: request?.id,
    title: request?.title ?? "",
    placeholder: request?.placeholder,
    defaultValue: request?.defaultValue,
    onConfirm: (value) => settle(value),
    onCancel: closeInputDialog,
  };
  return { inputDialog, promptUser, closeInputDialog };
}
