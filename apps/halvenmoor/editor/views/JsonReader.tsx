// A read-only tree of a JSON text: objects and arrays fold, leaves show their typed value.
import { useState } from "react";

type Json = string | number | boolean | null | Json[] | { [key: string]: Json };

export type JsonParse =
  | { readonly ok: true; readonly value: Json }
  | { readonly ok: false; readonly message: string };

export function parseJsonText(text: string): JsonParse {
  try {
    return { ok: true, value: JSON.parse(text) as Json };
  } catch (error) {
    return {
      ok: false,
      message: error instanceof Error ? error.message : String(error),
    };
  }
}

export function jsonSummary(value: Json): string | null {
  if (Array.isArray(value)) return `Array(${value.length})`;
  if (value !== null && typeof value === "object")
    return `Object(${Object.keys(value).length})`;
  return null;
}

function leafText(value: Json): { text: string; kind: string } {
  if (value === null) return { text: "null", kind: "null" };
  if (typeof value === "string")
    return { text: JSON.stringify(value), kind: "string" };
  return { text: String(value), kind: typeof value };
}

function JsonRow({
  name,
  value,
  depth,
}: {
  name: string;
  value: Json;
  depth: number;
}) {
  const [open, setOpen] = useState(depth < 2);
  const summary = jsonSummary(value);
  const style = { "--json-depth": depth } as React.CSSProperties;
  if (summary === null) {
    const leaf = leafText(value);
    return (
      <div className="json-row json-reader-row json-leaf" style={style}>
        <span className="json-key json-reader-key">{name}</span>
        <span className="json-colon json-reader-separator">:</span>{" "}
        <span
          className={`json-value json-${leaf.kind} json-reader-${leaf.kind}`}
        >
          {leaf.text}
        </span>
      </div>
    );
  }
  const entries: [string, Json][] = Array.isArray(value)
    ? value.map((item, index) => [String(index), item])
    : Object.entries(value as Record<string, Json>);
  return (
    <div className="json-node json-reader-node">
      <button
        type="button"
        className="json-row json-reader-row json-branch"
        style={style}
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        <span className="json-key json-reader-key">{name}</span>
        <span className="json-colon json-reader-separator">:</span>{" "}
        <span className="json-summary json-reader-type">{summary}</span>
      </button>
      {open &&
        entries.map(([key, item]) => (
          <JsonRow key={key} name={key} value={item} depth={depth + 1} />
        ))}
    </div>
  );
}

export function JsonReader({ text }: { text: string }) {
  const parsed = parseJsonText(text);
  if (!parsed.ok)
    return (
      <div className="source-reader-error json-reader-error" role="alert">
        <strong>Invalid JSON</strong>
        <p>{parsed.message}</p>
      </div>
    );
  return (
    <div className="json-reader" aria-label="JSON reader">
      <JsonRow name="root" value={parsed.value} depth={0} />
    </div>
  );
}
