import { useState, type DragEvent } from "react";
import { searchCanonRefs } from "../model/canonSearch";
import type { CanonRef } from "../model/project";
import { RemovableChips } from "./formParts";

export const CANON_REF_DRAG_TYPE = "application/x-brindlewick-canon-ref";

/** A list of canon references chosen by search or by dropping one from the canon panels. */
export function CanonRefsPicker({
  title = "Canon Refs",
  refs,
  value,
  onChange,
}: {
  readonly title?: string;
  /** The references that may be chosen. */
  readonly refs: readonly CanonRef[];
  readonly value: readonly string[] | undefined;
  /** An emptied list is handed back as absent. */
  readonly onChange: (ids: readonly string[] | undefined) => void;
}) {
  const [query, setQuery] = useState("");
  const chosen = value ?? [];
  const store = (ids: readonly string[]) =>
    onChange(ids.length > 0 ? ids : undefined);
  const add = (id: string) => {
    if (id && !chosen.includes(id)) store([...chosen, id]);
  };
  const labelOf = (id: string) =>
    refs.find((ref) => ref.id === id)?.label || id;
  const results = query.trim() === "" ? [] : searchCanonRefs(refs, query);
  const drop = (event: DragEvent) => {
    const id = (
      event.dataTransfer.getData(CANON_REF_DRAG_TYPE) ||
      event.dataTransfer.getData("text/plain")
    ).trim();
    if (!id) return;
    event.preventDefault();
    add(id);
  };
  return (
    <section
      className="canon-refs-picker"
      aria-label={title}
      onDragOver={(event) => event.preventDefault()}
      onDrop={drop}
    >
      <h4>{title}</h4>
      <input
        type="search"
        aria-label={title}
        placeholder="Search or drop canon ref"
        value={query}
        onChange={(event) => setQuery(event.target.value)}
      />
      {query.trim() !== "" ? (
        <div className="canon-picker-results" role="listbox" aria-label={title}>
          {results.length === 0 ? (
            <p className="empty-line">No canon refs found.</p>
          ) : (
            results.map((ref) => (
              <button
                key={ref.id}
                type="button"
                role="option"
                aria-selected={chosen.includes(ref.id)}
                disabled={chosen.includes(ref.id)}
                onClick={() => {
                  add(ref.id);
                  setQuery("");
                }}
              >
                <strong>{ref.label || ref.id}</strong>
                <span>{ref.kind}</span>
              </button>
            ))
          )}
        </div>
      ) : null}
      {chosen.length === 0 ? (
        <p className="empty-line">
          Drop canon refs here or search to add them.
        </p>
      ) : (
        <RemovableChips
          ids={chosen}
          labelOf={labelOf}
          removeLabel={() => "Remove canon ref"}
          onRemove={(id) => store(chosen.filter((entry) => entry !== id))}
        />
      )}
    </section>
  );
}
