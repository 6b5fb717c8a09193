// Start-up: the last universe reopens while the loading screen shows (at least 700 ms when the
// application runs alone); inside the suite the suite's shared universe is opened instead, and the
// suite is told when the application is ready.
import { useEffect, useRef, useState } from "react";

export const STANDALONE_LOADING_MS = 700;

export function useStartup(options: {
  readonly inSuite: boolean;
  /** Outside the desktop host a shared folder path cannot be read: the home offers the demo instead. */
  readonly desktop: boolean;
  readonly sharedUniversePath: string | null;
  readonly reopenPath: string | undefined;
  readonly openedPath: () => string | undefined;
  readonly reopen: (path: string) => Promise<boolean>;
  readonly openShared: (path: string) => Promise<void>;
  readonly onReady?: () => void;
  readonly showHome: () => void;
}): boolean {
  const [loading, setLoading] = useState(true);
  const ref = useRef(options);
  ref.current = options;

  useEffect(() => {
    let cancelled = false;
    const mounted = Date.now();
    const minimum = ref.current.inSuite ? 0 : STANDALONE_LOADING_MS;
    const finish = () => {
      if (cancelled) return;
      const wait = Math.max(0, minimum - (Date.now() - mounted));
      window.setTimeout(() => !cancelled && setLoading(false), wait);
    };
    const { inSuite, sharedUniversePath, reopenPath } = ref.current;
    if (inSuite && sharedUniversePath && ref.current.desktop) {
      finish();
      return () => {
        cancelled = true;
      };
    }
    if (reopenPath) {
      void ref.current.reopen(reopenPath).then((ok) => {
        if (!ok && !cancelled) ref.current.showHome();
        finish();
      });
    } else {
      ref.current.showHome();
      finish();
    }
    return () => {
      cancelled = true;
    };
  }, []);

  // The shared universe, whenever it changes to one that is not open; the suite waits for the answer.
  const shared =
    options.inSuite && options.desktop ? options.sharedUniversePath : null;
  useEffect(() => {
    if (!ref.current.inSuite) return;
    let current = true;
    const ready = () => current && ref.current.onReady?.();
    if (!shared || ref.current.openedPath() === shared) {
      ready();
      return;
    }
    void ref.current.openShared(shared).finally(ready);
    return () => {
      current = false;
    };
  }, [shared]);

  return loading;
}
