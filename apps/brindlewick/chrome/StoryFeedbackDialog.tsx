// The story application's feedback dialog: the suite's hosted-form dialog with this application's
// own address and line.
import { useState } from "react";
import { FeedbackDialog } from "../../suite/web/ui/feedback/FeedbackDialog";
import {
  buildStoryLinks,
  STORY_APP_VERSION,
  storyFeedbackAddress,
} from "./storyChromeModel";

export function StoryFeedbackDialog({
  screen,
  onClose,
  onOpenExternal,
  formBase = buildStoryLinks().feedbackForm,
}: {
  screen: string;
  onClose(): void;
  onOpenExternal(url: string): void;
  formBase?: string;
}) {
  // Built once per opening, so the timestamp is the moment it opened.
  const [address] = useState(() =>
    formBase
      ? storyFeedbackAddress(
          formBase,
          screen,
          typeof navigator === "undefined" ? "" : navigator.platform,
          new Date(),
        )
      : null,
  );
  return (
    <FeedbackDialog
      appId="brindlewick"
      screen={screen}
      version={STORY_APP_VERSION}
      address={address}
      tagline="Ayúdanos a mejorar esta app."
      onClose={onClose}
      onOpenExternal={onOpenExternal}
    />
  );
}
