import { ModalDialog } from "../../ui/dialogs/ModalDialog";
import type { VersionControlStatus } from "../versionControlSummary";

// Stands in for the version-control dialog until it is built.
export function VersionControlDialogPlaceholder({ status, onClose }: { status: VersionControlStatus; onClose(): void }) {
  return (
    <ModalDialog title="Version control" onDismiss={onClose}>
      <p className="vorne-dialog-message">{status.message ?? `State: ${status.state}`}</p>
      <div className="vorne-dialog-actions">
        <button type="button" className="vorne-button primary" onClick={onClose}>
          Close
        </button>
      </div>
    </ModalDialog>
  );
}
