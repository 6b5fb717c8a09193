// Proposals of other applications, with the difference each would make and the two actions.
import { useState } from "react";
import { ModalDialog } from "../../../suite/web/ui/dialogs/ModalDialog";
import type { ListedCanonChangeSet } from "../../../universe/canonChangeSet";
import type { VaultFile } from "../../../universe/vaultSnapshot";
import { changeSetDiff, isActionable } from "../model/changeSets";

interface CanonChangesDialogProps {
  changeSets: readonly ListedCanonChangeSet[];
  files: readonly VaultFile[];
  onApply(set: ListedCanonChangeSet): void;
  onDismiss(set: ListedCanonChangeSet): void;
  onRefresh(): void;
  onClose(): void;
}

export function CanonChangesDialog({
  changeSets,
  files,
  onApply,
  onDismiss,
  onRefresh,
  onClose,
}: CanonChangesDialogProps) {
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const selected =
    changeSets.find((set) => set.path === selectedId) ?? changeSets[0] ?? null;
  const diff = selected ? changeSetDiff(selected, files) : null;
  return (
    <ModalDialog
      title="Cross-app changes"
      className="hm-canon-dialog canon-changes-dialog"
      onDismiss={() => {}}
    >
      <header className="hm-canon-header modal-header">
        <div>
          <h2>Changes between apps</h2>
          <p>
            Manual Canon proposals stored in <code>.orvanel/changes</code>.
          </p>
        </div>
        <button
          type="button"
          className="vorne-button"
          title="Close"
          onClick={onClose}
        >
          Close
        </button>
      </header>
      <div className="hm-canon-body canon-changes-layout">
        <ul className="hm-canon-list canon-change-list">
          {changeSets.length === 0 && (
            <li className="hm-muted">No change sets found.</li>
          )}
          {changeSets.map((set) => (
            <li key={set.path}>
              <button
                type="button"
                className={set === selected ? "selected" : ""}
                onClick={() => setSelectedId(set.path)}
              >
                <strong>{set.target.entityId}</strong>
                <span>
                  {set.sourceApp} · {set.status}
                </span>
              </button>
            </li>
          ))}
        </ul>
        <div className="hm-canon-detail canon-change-detail">
          {selected && diff ? (
            <>
              <h3>{selected.target.entityId}</h3>
              <p className="hm-muted">{selected.target.path}</p>
              <p>
                {selected.status} · revision {selected.revision}
              </p>
              {diff.baseChanged && isActionable(selected) && (
                <p className="hm-canon-conflict" role="note">
                  Conflict: the note changed since this proposal was made.
                </p>
              )}
              <h4>Differences</h4>
              <pre className="hm-canon-diff">{diff.text}</pre>
              <div className="vorne-dialog-actions">
                <button
                  type="button"
                  className="vorne-button primary"
                  disabled={!isActionable(selected)}
                  onClick={() => onApply(selected)}
                >
                  Apply after check
                </button>
                <button
                  type="button"
                  className="vorne-button"
                  disabled={!isActionable(selected)}
                  onClick={() => onDismiss(selected)}
                >
                  Dismiss
                </button>
              </div>
            </>
          ) : (
            <p className="hm-muted">Select a proposal to review it.</p>
          )}
        </div>
      </div>
      <footer className="vorne-dialog-actions">
        <button type="button" className="vorne-button" onClick={onRefresh}>
          Refresh manually
        </button>
      </footer>
    </ModalDialog>
  );
}
