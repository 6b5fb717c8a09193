// Keeps the shell's stored keys in step with its state: the recent list, the shared universe and
// the active application (with its route), and counts sessions for the feedback prompt.
import { useEffect, type Dispatch, type SetStateAction } from "react";
import { nextLaunchCount, showFeedbackPrompt, type ShellState } from "../shellState";
import { appRoute } from "../../ui/suiteApps";
import { feedbackPromptSessionKey, suiteKeys } from "../suiteStorage";
import { pageSessionStorage, readStored, writeStored, type KeyValueStore } from "../../ui/pageStorage";

export function useShellStorage(store: KeyValueStore | undefined, shell: ShellState, setShell: Dispatch<SetStateAction<ShellState>>): void {
  const { recentUniverses, sharedUniversePath, activeApp } = shell;

  // The second session with a universe shows the home and asks for feedback, once per session.
  useEffect(() => {
    const session = pageSessionStorage();
    if (readStored(session, feedbackPromptSessionKey) === "true") return;
    writeStored(session, feedbackPromptSessionKey, "true");
    const count = nextLaunchCount(readStored(store, suiteKeys.launchCount));
    writeStored(store, suiteKeys.launchCount, String(count));
    if (count === 2 && readStored(store, suiteKeys.sharedUniversePath)) setShell(showFeedbackPrompt);
  }, [store, setShell]);

  useEffect(() => writeStored(store, suiteKeys.recentUniverses, JSON.stringify(recentUniverses)), [store, recentUniverses]);
  useEffect(() => {
    if (sharedUniversePath !== null) writeStored(store, suiteKeys.sharedUniversePath, sharedUniversePath);
  }, [store, sharedUniversePath]);

  // The route follows the active application without adding history entries.
  useEffect(() => {
    writeStored(store, suiteKeys.activeApp, activeApp);
    const route = appRoute(activeApp);
    if (window.location.pathname !== route) window.history.replaceState(window.history.state, "", route + window.location.search);
  }, [store, activeApp]);
}
