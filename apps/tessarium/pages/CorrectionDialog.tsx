import { X } from "lucide-react";
import { useState } from "react";
import { errorText, writeReaderFile } from "../app/readerBridge";
import {
  buildCorrectionFile,
  changedLineCount,
  sha256ContentHash,
} from "../model/correctionProposal";
import type { ReaderEntity } from "../model/readerEntities";
import type { ReaderSite } from "../model/readerSite";

type Phase = "editing" | "saving" | "saved" | "error";

// Files a proposal beside the note for the notes application to review; the note is never written.
export function CorrectionDialog({
  site,
  entity,
  onClose,
}: {
  site: ReaderSite;
  entity: ReaderEntity;
  onClose(): void;
}) {
  const [draft, setDraft] = useState(entity.sourceContent);
  const [reason, setReason] = useState("");
  const [phase, setPhase] = useState<Phase>("editing");
  const [message, setMessage] = useState("");
  const changed = draft !== entity.sourceContent;
  const changedLines = changedLineCount(entity.sourceContent, draft);

  const send = async () => {
    if (!changed || phase === "saving") return;
    setPhase("saving");
    try {
      const contentHash = await sha256ContentHash(entity.sourceContent);
      const file = buildCorrectionFile({
        entity,
        draft,
        reason,
        contentHash,
        now: new Date(),
      });
      await writeReaderFile(
        site.vaultPath,
        file.path,
        file.content,
        "Could not save proposal.",
      );
      setMessage(`Saved for review in ${file.path}`);
      setPhase("saved");
    } catch (error) {
      setMessage(errorText(error));
      setPhase("error");
    }
  };

  return (
    <div
      className="dialog-backdrop"
      onPointerDown={(event) =>
        event.target === event.currentTarget && onClose()
      }
    >
      <div
        className="correction-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="correction-dialog-title"
      >
        <header className="dialog-header">
          <div>
            <p className="dialog-kicker">Reviewable change</p>
            <h2 id="correction-dialog-title">Suggest a correction</h2>
            <p>
              {entity.name} · {entity.path}
            </p>
          </div>
          <button
            type="button"
            className="dialog-close"
            title="Close"
            aria-label="Close"
            onClick={onClose}
          >
            <X size={16} aria-hidden="true" />
          </button>
        </header>
        <p className="correction-safety-note">
          This creates a proposal for Halvenmoor. The Canon file is never
          changed here.
        </p>
        {phase === "saved" ? (
          <div className="correction-success">
            <h3>Correction ready for review</h3>
            <p>{message}</p>
            <button type="button" className="primary-action" onClick={onClose}>
              Done
            </button>
          </div>
        ) : (
          <>
            <div className="correction-editor-grid">
              <label>
                <span>Proposed Markdown</span>
                <textarea
                  className="correction-draft"
                  spellCheck
                  value={draft}
                  onChange={(event) => setDraft(event.target.value)}
                />
              </label>
              <div className="correction-side">
                <strong>
                  {changed ? `${changedLines} changed lines` : "No changes yet"}
                </strong>
                <p>
                  Edit the source exactly as it should appear. Frontmatter is
                  included so metadata corrections are possible.
                </p>
                <label>
                  <span>Reason for the correction</span>
                  <textarea
                    className="correction-reason"
                    placeholder="Explain what is wrong and why this change helps…"
                    value={reason}
                    onChange={(event) => setReason(event.target.value)}
                  />
                </label>
                {phase === "error" && (
                  <p className="dialog-error" role="alert">
                    {message}
                  </p>
                )}
              </div>
            </div>
            <footer className="dialog-footer">
              <button type="button" onClick={onClose}>
                Cancel
              </button>
              <button
                type="button"
                className="primary-action"
                disabled={!changed || phase === "saving"}
                onClick={() => void send()}
              >
                {phase === "saving"
                  ? "Saving proposal…"
                  : "Send to Halvenmoor review"}
              </button>
            </footer>
          </>
        )}
      </div>
    </div>
  );
}
