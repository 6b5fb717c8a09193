// The notes application's feedback dialog: the suite's hosted-form dialog with this application's
// own address and line.
import { useState } from "react";
import { FeedbackDialog } from "../../suite/web/ui/feedback/FeedbackDialog";
import { feedbackFormBase } from "../../suite/web/ui/feedback/feedbackAddress";
import { NOTES_APP_VERSION, notesFeedbackAddress } from "./homeModel";

export function NotesFeedbackDialog({
  screen,
  onClose,
  onOpenExternal,
  formBase = feedbackFormBase(),
}: {
  screen: string;
  onClose(): void;
  onOpenExternal(url: string): void;
  formBase?: string;
}) {
  // Built once per opening, so the timestamp is the moment it opened.
  const [address] = useState(() =>
    formBase
      ? notesFeedbackAddress(formBase, navigator.platform, new Date())
      : null,
  );
  return (
    <FeedbackDialog
      appId="halvenmoor"
      screen={screen}
      version={NOTES_APP_VERSION}
      address={address}
      tagline="Ayúdanos a mejorar esta app."
      onClose={onClose}
      onOpenExternal={onOpenExternal}
    />
  );
}
