import type { CanonRef } from "../model/project";

type ContextRef = CanonRef & {
  readonly missingIdentity?: boolean;
  readonly identityWarning?: string;
};

const PREVIEW_LENGTH = 180;

function shortPreview(text: string | undefined): string {
  const preview = text ?? "";
  return preview.length > PREVIEW_LENGTH
    ? `${preview.slice(0, PREVIEW_LENGTH)}...`
    : preview;
}

/** What the chosen canon references say, read live from the notes, with a way to open or question each. */
export function CanonContextList({
  title = "Halvenmoor Context",
  refs,
  ids,
  onPreview,
  onSuggestEdit,
}: {
  readonly title?: string;
  readonly refs: readonly CanonRef[];
  readonly ids: readonly string[];
  readonly onPreview: (id: string) => void;
  readonly onSuggestEdit: (id: string) => void;
}) {
  const resolved = ids.flatMap((id) => {
    const ref = refs.find((candidate) => candidate.id === id);
    return ref ? [ref as ContextRef] : [];
  });
  return (
    <section className="canon-context-list" aria-label={title}>
      <h4>{title}</h4>
      {resolved.length === 0 ? (
        <p className="empty-line">
          Add canon refs to pull live Halvenmoor context into this story object.
        </p>
      ) : (
        resolved.map((ref) => (
          <article key={ref.id} className="mini-card">
            <strong>{ref.label || ref.id}</strong>
            <span>{`${ref.kind} - ${ref.canonSourcePath ?? ""}`}</span>
            {ref.missingIdentity ? (
              <p className="inspector-warning warning-text">
                {ref.identityWarning || "Missing Halvenmoor identity."}
              </p>
            ) : null}
            {ref.preview ? <p>{shortPreview(ref.preview)}</p> : null}
            <div className="inspector-actions">
              <button type="button" onClick={() => onPreview(ref.id)}>
                Preview Canon
              </button>
              <button type="button" onClick={() => onSuggestEdit(ref.id)}>
                Suggest Edit
              </button>
            </div>
          </article>
        ))
      )}
    </section>
  );
}
