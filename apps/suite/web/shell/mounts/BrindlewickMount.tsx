import { lazy, Suspense } from "react";
import { DialogProvider } from "../../ui/dialogs/DialogProvider";
import type { SuiteChrome } from "../../ui/suiteChrome";

// The story editor's code is loaded when it is first shown; the suite's overlay covers the wait.
const BrindlewickApp = lazy(() =>
  import("../../../../brindlewick/root/BrindlewickApp").then((module) => ({
    default: module.BrindlewickApp,
  })),
);

export function BrindlewickMount({
  suiteChrome,
}: {
  suiteChrome: SuiteChrome;
}) {
  return (
    <DialogProvider>
      <Suspense fallback={null}>
        <BrindlewickApp suiteChrome={suiteChrome} />
      </Suspense>
    </DialogProvider>
  );
}
