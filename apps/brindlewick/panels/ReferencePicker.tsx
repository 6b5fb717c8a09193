import { X } from "lucide-react";
import { useState } from "react";

export interface ReferenceOption {
  readonly id: string;
  readonly label: string;
  readonly detail?: string;
}

export interface ReferencePickerProps {
  readonly label: string;
  readonly options: readonly ReferenceOption[];
  readonly value: readonly string[];
  readonly multiple?: boolean;
  readonly onChange: (ids: string[]) => void;
}

/** Options not yet chosen whose label and detail contain the query, case-insensitive. */
export function matchingReferences(
  options: readonly ReferenceOption[],
  chosen: readonly string[],
  query: string,
): ReferenceOption[] {
  const needle = query.trim().toLowerCase();
  if (!needle) return [];
  return options.filter(
    (option) =>
      !chosen.includes(option.id) &&
      `${option.label} ${option.detail ?? ""}`.toLowerCase().includes(needle),
  );
}

/** Chooses canon references by search: chips for the chosen ones, results while the search has text. */
export function ReferencePicker({
  label,
  options,
  value,
  multiple = false,
  onChange,
}: ReferencePickerProps) {
  const [query, setQuery] = useState("");
  const byId = new Map(options.map((option) => [option.id, option]));
  const chosen = value.flatMap((id) => {
    const option = byId.get(id);
    return option ? [option] : [];
  });
  const results = matchingReferences(options, value, query);
  return (
    <div className="reference-picker">
      <span className="reference-picker-label">{label}</span>
      <div className="reference-picker-values">
        {chosen.map((option) => (
          <span key={option.id} className="chip">
            {option.label}
            <button
              type="button"
              aria-label={`Remove ${option.label}`}
              onClick={() => onChange(value.filter((id) => id !== option.id))}
            >
              <X size={12} aria-hidden="true" />
            </button>
          </span>
        ))}
      </div>
      {(multiple || chosen.length === 0) && (
        <input
          type="search"
          className="reference-picker-search"
          aria-label={label}
          placeholder={`Search ${label.toLowerCase()}`}
          value={query}
          onChange={(event) => setQuery(event.target.value)}
        />
      )}
      {query.trim() !== "" && (
        <div className="reference-picker-results">
          {results.length === 0 ? (
            <p className="empty-line">No matching references.</p>
          ) : (
            results.map((option) => (
              <button
                key={option.id}
                type="button"
                onClick={() => {
                  onChange(multiple ? [...value, option.id] : [option.id]);
                  setQuery("");
                }}
              >
                <strong>{option.label}</strong>
                {option.detail && <span>{option.detail}</span>}
              </button>
            ))
          )}
        </div>
      )}
    </div>
  );
}
