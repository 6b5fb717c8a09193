// Whether the onboarding guide is dismissed for the open universe, read again whenever the root changes.
import { useCallback, useEffect, useState } from "react";
import {
  dismissOnboarding,
  isOnboardingDismissed,
  restartOnboarding,
} from "./onboarding";
import { pageLocalStorage } from "../../suite/web/ui/pageStorage";

export function useOnboarding(root: string | null) {
  const [dismissed, setDismissed] = useState(true);
  useEffect(() => {
    setDismissed(
      root === null || isOnboardingDismissed(pageLocalStorage(), root),
    );
  }, [root]);
  const dismiss = useCallback(() => {
    if (root === null) return;
    dismissOnboarding(pageLocalStorage(), root);
    setDismissed(true);
  }, [root]);
  const restart = useCallback(() => {
    if (root === null) return;
    restartOnboarding(pageLocalStorage(), root);
    setDismissed(false);
  }, [root]);
  return { dismissed, dismiss, restart };
}
