import { useState } from "react";
import {
  parseValueInput,
  valueInputKind,
  valueInputText,
} from "../model/logicComposer";

interface LogicValueInputProps {
  readonly valueType: string | undefined;
  /** The operator or operation: a list read with `contains` or changed with `append` takes one item. */
  readonly operator: string;
  readonly value: unknown;
  readonly onChange: (value: unknown) => void;
}

const sameValue = (a: unknown, b: unknown) =>
  JSON.stringify(a) === JSON.stringify(b);

/** The value of a condition or effect, by its type; what is typed stays as typed while it means the stored value. */
export function LogicValueInput({
  valueType,
  operator,
  value,
  onChange,
}: LogicValueInputProps) {
  const kind = valueInputKind(valueType, operator);
  const [draft, setDraft] = useState<string | undefined>(undefined);
  const shown =
    draft !== undefined && sameValue(parseValueInput(kind, draft), value)
      ? draft
      : valueInputText(kind, value);
  const change = (text: string) => {
    setDraft(text);
    onChange(parseValueInput(kind, text));
  };
  if (kind === "boolean") {
    return (
      <select
        aria-label="Logic value"
        value={shown}
        onChange={(event) => change(event.target.value)}
      >
        <option value="true">true</option>
        <option value="false">false</option>
      </select>
    );
  }
  const type = kind === "number" ? "number" : kind === "date" ? "date" : "text";
  return (
    <input
      aria-label="Logic value"
      type={type}
      value={shown}
      placeholder={
        kind === "item" ? "Item" : kind === "list" ? "a, b, c" : undefined
      }
      onChange={(event) => change(event.target.value)}
    />
  );
}
