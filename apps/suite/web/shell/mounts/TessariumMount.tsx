import { lazy, Suspense } from "react";
import type { SuiteChrome } from "../../ui/suiteChrome";

// The reader's code is loaded when it is first shown, not with the suite: the suite's overlay stays
// up until the reader reports ready, so the wait for the module is covered by it.
const TessariumApp = lazy(() => import("../../../../tessarium/app/TessariumApp").then((module) => ({ default: module.TessariumApp })));

export function TessariumMount({ suiteChrome }: { suiteChrome: SuiteChrome }) {
  return (
    <Suspense fallback={null}>
      <TessariumApp suiteChrome={suiteChrome} />
    </Suspense>
  );
}
