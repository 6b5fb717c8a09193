import { useState } from "react";
import { searchSpeakers } from "../model/canonSearch";
import type { CanonRef } from "../model/project";

/** One entity chosen by a search over every canon field; those present in the event come first. */
export function SpeakerPicker({
  title = "Speaker",
  placeholder = "Search every entity category…",
  emptyLabel = "Narrator",
  refs,
  present,
  value,
  onChange,
}: {
  readonly title?: string;
  readonly placeholder?: string;
  readonly emptyLabel?: string;
  readonly refs: readonly CanonRef[];
  /** The ids of the entities present in the event. */
  readonly present: readonly string[];
  readonly value: string | undefined;
  readonly onChange: (id: string | undefined) => void;
}) {
  const [query, setQuery] = useState("");
  const chosen = value ? refs.find((ref) => ref.id === value) : undefined;
  const results =
    query.trim() === "" ? [] : searchSpeakers(refs, query, present);
  return (
    <section className="speaker-picker" aria-label={title}>
      <h4>{title}</h4>
      <div className="inspector-chips">
        {value ? (
          <span className="inspector-chip">
            {chosen?.label || value}
            <button
              type="button"
              aria-label="Clear speaker"
              title="Clear speaker"
              onClick={() => onChange(undefined)}
            >
              ×
            </button>
          </span>
        ) : (
          <span className="empty-line">{emptyLabel}</span>
        )}
      </div>
      <input
        type="search"
        aria-label={title}
        placeholder={placeholder}
        value={query}
        onChange={(event) => setQuery(event.target.value)}
      />
      {query.trim() !== "" ? (
        <div className="canon-picker-results" role="listbox" aria-label={title}>
          {results.length === 0 ? (
            <p className="empty-line">No entities found.</p>
          ) : (
            results.map((ref) => (
              <button
                key={ref.id}
                type="button"
                role="option"
                aria-selected={ref.id === value}
                onClick={() => {
                  onChange(ref.id);
                  setQuery("");
                }}
              >
                <strong>{ref.label || ref.id}</strong>
                <span>{`${ref.kind} · ${present.includes(ref.id) ? "✓ present in event" : "add to event"}`}</span>
              </button>
            ))
          )}
        </div>
      ) : null}
    </section>
  );
}
