// The suite's shared universe; the application reports ready once it has been read (or failed).
import { useEffect } from "react";
import type { SuiteChrome } from "../../../suite/web/ui/suiteChrome";
import type { useUniverse } from "./useUniverse";

export function useSharedUniverse(
  suiteChrome: SuiteChrome | undefined,
  suiteRef: { readonly current: SuiteChrome | undefined },
  universe: Pick<ReturnType<typeof useUniverse>, "indexRef" | "openShared">,
  rootPath: string | null,
) {
  const sharedPath = suiteChrome?.sharedUniversePath ?? null;
  const hasSuite = suiteChrome !== undefined;
  useEffect(() => {
    if (!hasSuite) return;
    const ready = () => suiteRef.current?.onReady();
    if (!sharedPath || universe.indexRef.current?.rootPath === sharedPath) {
      ready();
      return;
    }
    void universe.openShared(sharedPath, ready);
    // Only a new shared path opens anything: the application's own opens are reported to the suite.
  }, [hasSuite, sharedPath]);

  // The workspace is usable once the new universe's explorer and tabs are on screen.
  useEffect(() => {
    if (rootPath) performance.mark("hm:open:usable");
  }, [rootPath]);
}
