// The version-control status of the shared universe, read again whenever the universe changes
// and whenever the home is shown or left (the user writes in the applications between the two,
// and a status read once at opening would keep saying clean), and the dialog's open flag; every
// application gets the summary.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { readVersionControlStatus } from "../../versionControl/versionControlCommands";
import { errorText } from "../../ui/update/updateState";
import {
  failedVersionControlStatus,
  noUniverseVersionControlStatus,
  summarizeVersionControl,
  type VersionControlStatus,
  type VersionControlSummary,
} from "../../versionControl/versionControlSummary";

export interface VersionControlState {
  readonly status: VersionControlStatus;
  readonly summary: VersionControlSummary;
  readonly dialogOpen: boolean;
  openDialog(): void;
  closeDialog(): void;
  // The dialog reports each status it reads or causes.
  onStatusChange(status: VersionControlStatus): void;
}

export function useVersionControl(sharedUniversePath: string | null, desktop: boolean, homeVisible: boolean): VersionControlState {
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
  }, [sharedUniversePath, homeVisible]);

  const openDialog = useCallback(() => setDialogOpen(true), []);
  const closeDialog = useCallback(() => setDialogOpen(false), []);
  // Every application's chrome carries the summary, so a new object re-renders all of them: a
  // status read again that says the same (each opening of the dialog) keeps the summary it had.
  const held = useRef<VersionControlSummary | null>(null);
  const summary = useMemo(() => {
    const next = summarizeVersionControl(status, sharedUniversePath !== null, desktop, openDialog);
    if (held.current && sameSummary(held.current, next)) return held.current;
    held.current = next;
    return next;
  }, [status, sharedUniversePath, desktop, openDialog]);
  return { status, summary, dialogOpen, openDialog, closeDialog, onStatusChange: setStatus };
}

function sameSummary(a: VersionControlSummary, b: VersionControlSummary): boolean {
  const keys = Object.keys(a) as (keyof VersionControlSummary)[];
  return keys.length === Object.keys(b).length && keys.every((key) => Object.is(a[key], b[key]));
}
