// Quitting never loses typed text without the user's say. The desktop host asks the page before it
// quits (menu, Ctrl+Q, closing the window); the page answers once every guard has agreed. A plain
// browser asks through `beforeunload` while a guard reports unsaved work.
import { hostBridge } from "./hostBridge";
import { listenToHost } from "./hostServices";

export interface QuitGuard {
  /** Whether a quit now would lose work (answered at once). */
  hasUnsavedWork(): boolean;
  /** Settles the work with the user; true when quitting may go on. */
  settle(): Promise<boolean>;
}

const guards = new Set<QuitGuard>();
// Tells the host to ask before quitting; set once the page listens.
let arm: (() => void) | null = null;
let armed = false;

// The host is asked to check with the page only once a guard exists: before that nothing typed can
// be lost, and a page still busy starting up would only delay the quit.
export function registerQuitGuard(guard: QuitGuard): () => void {
  if (!armed && arm) {
    armed = true;
    arm();
  }
  guards.add(guard);
  return () => guards.delete(guard);
}

export async function mayQuit(): Promise<boolean> {
  for (const guard of [...guards]) {
    if (!guard.hasUnsavedWork()) continue;
    if (!(await guard.settle())) return false;
  }
  return true;
}

type Decision = "quit" | "stay" | "asking";

let installed = false;

/** Installs the page's side once; the returned function removes it again. */
export function installQuitGuard(win: Window = window): () => void {
  if (installed) return () => {};
  installed = true;
  const onBeforeUnload = (event: BeforeUnloadEvent) => {
    if (![...guards].some((guard) => guard.hasUnsavedWork())) return;
    event.preventDefault();
    event.returnValue = "";
  };
  win.addEventListener("beforeunload", onBeforeUnload);
  let stopListening = () => {};
  const uninstall = () => {
    installed = false;
    arm = null;
    armed = false;
    win.removeEventListener("beforeunload", onBeforeUnload);
    stopListening();
  };
  const bridge = hostBridge();
  if (!bridge) return uninstall;
  const answer = (id: number, decision: Decision) =>
    bridge
      .invoke("plugin:quit-guard|answer", { id, decision })
      .catch((error: unknown) =>
        console.error("Could not answer the quit request:", error),
      );
  let settling = false;
  stopListening = listenToHost<{ id?: unknown }>(
    "quit-requested",
    (payload) => {
      const id = typeof payload?.id === "number" ? payload.id : -1;
      // A second request while the user is still answering only says the page is alive.
      if (settling) {
        void answer(id, "asking");
        return;
      }
      if (![...guards].some((guard) => guard.hasUnsavedWork())) {
        void answer(id, "quit");
        return;
      }
      settling = true;
      void answer(id, "asking");
      mayQuit().then(
        (allowed) => {
          settling = false;
          void answer(id, allowed ? "quit" : "stay");
        },
        (error: unknown) => {
          settling = false;
          console.error(
            "Could not settle unsaved work before quitting:",
            error,
          );
          void answer(id, "stay");
        },
      );
    },
  );
  arm = () => void bridge.invoke("plugin:quit-guard|arm", {}).catch(() => {});
  if (guards.size > 0) {
    armed = true;
    arm();
  }
  return uninstall;
}
