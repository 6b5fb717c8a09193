// The self-update flow of the shell: checks, installs, the relaunch and the notice's state, over
// the pure rules of `updateState`.
import { useCallback, useEffect, useRef, useState } from "react";
import { checkForUpdate, installUpdate, restartApp, type AvailableUpdate, type DownloadEvent } from "../../hostServices";
import type { ToastKind } from "../../ui/toasts/toastQueue";
import {
  errorText,
  initialUpdateState,
  installFailureMessage,
  isSilentCheckFailure,
  updateChecked,
  updateChecking,
  updateCheckFailed,
  updateDownloadFinished,
  updateDownloading,
  updateDownloadProgress,
  updateDownloadStarted,
  updateInstallFailed,
  type UpdateState,
  type UpdateTrigger,
} from "../../ui/update/updateState";

// A message about the update for the user (null clears the last one). `outcome` is null for
// progress ("Checking..."), else the kind of toast it deserves where the user started it from
// inside an application.
export type UpdateAnnounce = (message: string | null, outcome: ToastKind | null) => void;

export interface UpdateFlow {
  readonly update: UpdateState;
  readonly pendingUpdate: AvailableUpdate | null;
  // The updater's text of the last failed install of the pending release, until a new try.
  readonly installFailure: string | null;
  readonly popupDismissed: boolean;
  check(install: boolean, trigger?: UpdateTrigger): Promise<void>;
  installPending(): void;
  dismissPopup(): void;
}

interface UpdateFlowOptions {
  desktop: boolean;
  announce: UpdateAnnounce;
  // True when an application holds work that a relaunch would lose.
  hasUnsavedWork(): boolean;
}

export function useUpdateFlow({ desktop, announce, hasUnsavedWork }: UpdateFlowOptions): UpdateFlow {
  const [update, setUpdate] = useState(initialUpdateState);
  const [pendingUpdate, setPendingUpdate] = useState<AvailableUpdate | null>(null);
  const [installFailure, setInstallFailure] = useState<string | null>(null);
  const [popupDismissed, setPopupDismissed] = useState(false);
  // The latest callbacks, so that a long download reports to what is current when it ends.
  const announceRef = useRef(announce);
  announceRef.current = announce;
  const unsavedRef = useRef(hasUnsavedWork);
  unsavedRef.current = hasUnsavedWork;
  const pendingRef = useRef<AvailableUpdate | null>(null);
  const startupCheckStarted = useRef(false);

  const setPending = (found: AvailableUpdate | null) => {
    pendingRef.current = found;
    setPendingUpdate(found);
  };

  // A relaunch loses whatever an application has not saved, so any unsaved work is asked about first.
  const relaunch = useCallback(async () => {
    if (unsavedRef.current()) {
      const answer = window.confirm("Some changes have not been saved. Relaunch Orvanel Vorne now and lose them?") as boolean | Promise<boolean>;
      if (!(await answer)) {
        setPending(null);
        setUpdate((state) => ({ ...state, status: "up-to-date", availableVersion: null, releaseNotes: null }));
        announceRef.current("Update installed. It takes effect the next time Orvanel Vorne starts.", "success");
        return;
      }
    }
    announceRef.current("Update installed. Relaunching...", null);
    await restartApp();
  }, []);

  const install = useCallback(
    async (available: AvailableUpdate) => {
      setUpdate(updateDownloading);
      setInstallFailure(null);
      announceRef.current(`Installing Orvanel Vorne ${available.version}...`, null);
      const follow = (event: DownloadEvent) =>
        setUpdate((state) => {
          if (event.event === "Started") return updateDownloadStarted(state, event.contentLength);
          if (event.event === "Progress") return updateDownloadProgress(state, event.chunkLength);
          return updateDownloadFinished(state);
        });
      try {
        await installUpdate(available, follow);
        await relaunch();
      } catch (error) {
        const text = errorText(error);
        setUpdate((state) => updateInstallFailed(state, text));
        // The release is still pending: the notice comes back with a way to try again.
        setInstallFailure(text);
        setPopupDismissed(false);
        announceRef.current(installFailureMessage(text), "error");
      }
    },
    [relaunch],
  );

  const check = useCallback(
    async (installFound: boolean, trigger: UpdateTrigger = "user") => {
      const announce = announceRef.current;
      if (!desktop) {
        setUpdate((state) => ({ ...state, status: "error", error: "Updates are only available in the desktop app." }));
        return;
      }
      setUpdate(updateChecking);
      setInstallFailure(null);
      announce("Checking for updates...", null);
      try {
        const found = await checkForUpdate();
        setPending(found);
        if (found) setPopupDismissed(false);
        setUpdate((state) => updateChecked(state, found, new Date()));
        if (!found) {
          announceRef.current("Orvanel Vorne is up to date.", "success");
          return;
        }
        announceRef.current(`Orvanel Vorne ${found.version} is ready to install.`, installFound ? null : "info");
        if (installFound) await install(found);
      } catch (error) {
        const text = errorText(error);
        setUpdate((state) => updateCheckFailed(state, text, new Date(), trigger));
        announceRef.current(isSilentCheckFailure(text, trigger) ? null : text, "error");
      }
    },
    [desktop, install],
  );

  // One check at start-up in the desktop host, without installing.
  useEffect(() => {
    if (!desktop || startupCheckStarted.current) return;
    startupCheckStarted.current = true;
    void check(false, "startup");
  }, [desktop, check]);

  const installPending = useCallback(() => {
    if (pendingRef.current) void install(pendingRef.current);
  }, [install]);
  const dismissPopup = useCallback(() => setPopupDismissed(true), []);

  return { update, pendingUpdate, installFailure, popupDismissed, check, installPending, dismissPopup };
}
