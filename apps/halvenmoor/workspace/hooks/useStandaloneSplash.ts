// Run on its own (no suite around it), the application reopens its last universe at start-up and
// shows its loading screen until the later of 700 ms after mount and the end of that read.
import { useEffect, useState } from "react";
import { isDesktopApp } from "../../../suite/web/ui/platform";
import { BROWSER_ROOT_PREFIX } from "../model/universeLifecycle";

export const SPLASH_MS = 700;

export function useStandaloneSplash(
  standalone: boolean,
  recentUniverse: string | null,
  openAtStartup: (path: string) => Promise<void>,
): boolean {
  const [done, setDone] = useState(!standalone);
  useEffect(() => {
    if (!standalone) return;
    const mounted = Date.now();
    let timer: number | undefined;
    let cancelled = false;
    const startTimer = () => {
      if (cancelled) return;
      const wait = Math.max(0, SPLASH_MS - (Date.now() - mounted));
      timer = window.setTimeout(() => setDone(true), wait);
    };
    if (
      !recentUniverse ||
      recentUniverse.startsWith(BROWSER_ROOT_PREFIX) ||
      !isDesktopApp()
    )
      startTimer();
    else void openAtStartup(recentUniverse).finally(startTimer);
    return () => {
      cancelled = true;
      window.clearTimeout(timer);
    };
    // Once, at mount.
  }, []);
  return done;
}
