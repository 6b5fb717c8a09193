import { useState } from "react";
import { diffLines } from "../model/canon";
import type { CanonWorkingCopy } from "../model/project";

export interface WorkingCopyEditorProps {
  readonly copy: CanonWorkingCopy | undefined;
  readonly sourceChanged: boolean;
  readonly onCreate: () => void;
  readonly onSave: (text: string) => void;
  readonly onExportProposal: () => void;
  readonly onApply: () => void;
}

type View = "original" | "modified" | "differences";

/** A local snapshot of a canon note; applying it back waits until it is current with the note. */
export function WorkingCopyEditor({
  copy,
  sourceChanged,
  onCreate,
  onSave,
  onExportProposal,
  onApply,
}: WorkingCopyEditorProps) {
  const [view, setView] = useState<View>("modified");
  const stored = copy?.draftContent ?? "";
  const [text, setText] = useState(stored);
  const [shownDraft, setShownDraft] = useState(stored);
  if (shownDraft !== stored) {
    setShownDraft(stored);
    // A stored copy that changes under an unsaved edit does not drop the edit.
    if (text === shownDraft) setText(stored);
  }
  if (!copy) {
    return (
      <section
        className="canon-working-copy-editor canon-working-copy-empty"
        aria-label="Manual Working Copy"
      >
        <h4>Manual Working Copy</h4>
        <p>
          Canon stays read-only until you explicitly create a local snapshot.
        </p>
        <button type="button" onClick={onCreate}>
          {" Create working copy"}
        </button>
      </section>
    );
  }
  const views: readonly (readonly [View, string])[] = [
    ["original", " Original"],
    ["modified", " Modified"],
    ["differences", " Differences"],
  ];
  return (
    <section className="canon-working-copy-editor" aria-label="Working Copy">
      <header>
        <h4>Working Copy</h4>
        <span className="working-copy-kind">
          {copy.legacy ? "legacy copy" : "manual snapshot"}
        </span>
        <span className={sourceChanged ? "warning-text" : "success-text"}>
          {sourceChanged ? "Source changed" : "Snapshot current"}
        </span>
      </header>
      <div
        className="segmented-control"
        role="group"
        aria-label="Working copy view"
      >
        {views.map(([id, label]) => (
          <button
            key={id}
            type="button"
            aria-pressed={view === id}
            className={view === id ? "active" : undefined}
            onClick={() => setView(id)}
          >
            {label}
          </button>
        ))}
      </div>
      {view === "original" ? (
        <pre className="canon-copy-preview">{copy.sourceContent}</pre>
      ) : null}
      {view === "modified" ? (
        <textarea
          className="canon-copy-textarea"
          aria-label="Working copy text"
          rows={14}
          value={text}
          onChange={(event) => setText(event.target.value)}
        />
      ) : null}
      {view === "differences" ? (
        <pre className="canon-copy-diff">
          {diffLines(copy.sourceContent, text)}
        </pre>
      ) : null}
      <div className="inspector-actions wrap">
        {text !== stored ? (
          <button type="button" onClick={() => onSave(text)}>
            {" Save copy"}
          </button>
        ) : null}
        <button type="button" onClick={onExportProposal}>
          {" Export proposal"}
        </button>
        <button
          type="button"
          className="danger"
          disabled={sourceChanged}
          title={
            sourceChanged
              ? "Refresh or merge before applying"
              : "Apply after confirmation"
          }
          onClick={onApply}
        >
          {" Apply to Halvenmoor"}
        </button>
      </div>
    </section>
  );
}
