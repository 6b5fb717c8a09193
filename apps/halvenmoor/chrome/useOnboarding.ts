// Whether the onboarding guide is dismissed for the open universe, read again whenever the root changes.
import { useCallback, useEffect, useState } from "react";
import {
  dismissOnboarding,
  isOnboardingDismissed,
  restartOnboarding,
} from "./onboarding";

function pageStorage(): Storage | undefined {
  try {
    return typeof localStorage === "undefined" ? undefined : localStorage;
  } catch {
    return undefined;
  }
}

export function useOnboarding(root: string | null) {
  const [dismissed, setDismissed] = useState(true);
  useEffect(() => {
    setDismissed(root === null || isOnboardingDismissed(pageStorage(), root));
  }, [root]);
  const dismiss = useCallback(() => {
    if (root === null) return;
    dismissOnboarding(pageStorage(), root);
    setDismissed(true);
  }, [root]);
  const restart = useCallback(() => {
    if (root === null) return;
    restartOnboarding(pageStorage(), root);
    setDismissed(false);
  }, [root]);
  return { dismissed, dismiss, restart };
}
