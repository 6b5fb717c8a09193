import { useState, type InputHTMLAttributes } from "react";

interface DraftInputProps extends Omit<
  InputHTMLAttributes<HTMLInputElement>,
  "value" | "onChange"
> {
  /** The stored value as text. */
  readonly value: string;
  /** Called on every keystroke; the stored value may read differently (a trimmed list, a number). */
  readonly onCommit: (text: string) => void;
}

/** A text field that keeps what is typed while it has focus, so a half-typed list or number is not rewritten under the cursor. */
export function DraftInput({
  value,
  onCommit,
  onFocus,
  onBlur,
  ...rest
}: DraftInputProps) {
  const [draft, setDraft] = useState<string | undefined>(undefined);
  return (
    <input
      {...rest}
      value={draft ?? value}
      onFocus={(event) => {
        setDraft(value);
        onFocus?.(event);
      }}
      onBlur={(event) => {
        setDraft(undefined);
        onBlur?.(event);
      }}
      onChange={(event) => {
        setDraft(event.target.value);
        onCommit(event.target.value);
      }}
    />
  );
}
