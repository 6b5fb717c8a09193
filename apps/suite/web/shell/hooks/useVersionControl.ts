// The version-control status of the shared universe, read again whenever the universe changes,
// and the dialog's open flag; every application gets the summary.
import { useCallback, useEffect, useMemo, useState } from "react";
import { readVersionControlStatus } from "../../versionControl/versionControlCommands";
import { errorText } from "../updateState";
import {
  failedVersionControlStatus,
  noUniverseVersionControlStatus,
  summarizeVersionControl,
  type VersionControlStatus,
  type VersionControlSummary,
} from "../versionControlSummary";

export interface VersionControlState {
  readonly status: VersionControlStatus;
  readonly summary: VersionControlSummary;
  readonly dialogOpen: boolean;
  openDialog(): void;
  closeDialog(): void;
  // The dialog reports each status it reads or causes.
  onStatusChange(status: VersionControlStatus): void;
}

export function useVersionControl(sharedUniversePath: string | null, desktop: boolean): VersionControlState {
  const [status, setStatus] = useState<VersionControlStatus>(noUniverseVersionControlStatus);
  const [dialogOpen, setDialogOpen] = useState(false);

  useEffect(() => {
    if (sharedUniversePath === null) {
      setStatus(noUniverseVersionControlStatus);
      return;
    }
    let current = true;
    readVersionControlStatus(sharedUniversePath).then(
      (next) => current && setStatus(next),
      // A failed read keeps what was known, marked as an error with the failure's text.
      (error: unknown) => current && setStatus((previous) => failedVersionControlStatus(previous, errorText(error))),
    );
    return () => {
      current = false;
    };
  }, [sharedUniversePath]);

  const openDialog = useCallback(() => setDialogOpen(true), []);
  const closeDialog = useCallback(() => setDialogOpen(false), []);
  const summary = useMemo(
    () => summarizeVersionControl(status, sharedUniversePath !== null, desktop, openDialog),
    [status, sharedUniversePath, desktop, openDialog],
  );
  return { status, summary, dialogOpen, openDialog, closeDialog, onStatusChange: setStatus };
}
