// The suite shell's state and its rules, as pure functions. Storage and timers live in SuiteRoot.
import { appIds, routeApp, type AppId } from "../ui/suiteApps";
import { readRecentUniverses, rememberUniverse } from "./recentUniverses";
import { suiteKeys } from "./suiteStorage";
import { readStored, type KeyValueStore } from "../ui/pageStorage";

// `boot` true is the intro, false the switch transition.
export interface Overlay {
  readonly app: AppId | null;
  readonly readyApp: AppId | null;
  readonly ready: boolean;
  readonly boot: boolean;
}

export type PerApp = Readonly<Record<AppId, boolean>>;

export interface ShellState {
  readonly activeApp: AppId;
  readonly overlay: Overlay | null;
  readonly readiness: PerApp;
  readonly mounted: PerApp;
  readonly sharedUniversePath: string | null;
  readonly recentUniverses: readonly string[];
  readonly homeVisible: boolean;
  readonly homeTargetApp: AppId;
  readonly homeMessage: string | null;
  readonly feedbackPromptVisible: boolean;
}

export const INTRO_MS = 1100;
export const TRANSITION_MS = 450;
// No intro or transition outlives this, whether or not its application reports ready: an
// application that fails to load must not leave the window covered.
export const OVERLAY_LIMIT_MS = 10000;

export function overlayDuration(overlay: Overlay): number {
  return overlay.boot ? INTRO_MS : TRANSITION_MS;
}

function perApp(value: boolean): PerApp {
  return Object.fromEntries(appIds.map((app) => [app, value])) as Record<AppId, boolean>;
}

export function initialShellState(store: KeyValueStore | undefined, pathname: string): ShellState {
  const storedPath = readStored(store, suiteKeys.sharedUniversePath);
  const sharedUniversePath = storedPath && storedPath.trim() !== "" ? storedPath : null;
  const hasShared = sharedUniversePath !== null;
  const introSeen = readStored(store, suiteKeys.introSeen) === "true";
  const routed = routeApp(pathname, readStored(store, suiteKeys.activeApp));
  const effectiveApp = routed ?? "halvenmoor";
  const overlayApp = routed ?? (hasShared ? effectiveApp : null);
  return {
    activeApp: effectiveApp,
    // The very first intro names no application; without a universe it is ready at once.
    overlay: { app: introSeen ? overlayApp : null, readyApp: overlayApp, ready: !hasShared, boot: true },
    readiness: perApp(false),
    mounted: { ...perApp(false), [effectiveApp]: true },
    sharedUniversePath,
    recentUniverses: readRecentUniverses(store),
    homeVisible: !hasShared,
    homeTargetApp: effectiveApp,
    homeMessage: null,
    feedbackPromptVisible: false,
  };
}

export function showApp(state: ShellState, app: AppId): ShellState {
  return { ...state, activeApp: app, mounted: { ...state.mounted, [app]: true } };
}

// From the switcher or the menu: without a universe the desktop home answers instead. A plain
// browser cannot open desktop folders, so there the application itself is shown: its own home
// offers the browser's ways in.
export function selectApp(state: ShellState, app: AppId, desktop = true): ShellState {
  if (state.sharedUniversePath === null && desktop) return { ...state, homeVisible: true };
  const overlay: Overlay = { app, readyApp: app, ready: state.readiness[app], boot: false };
  return showApp({ ...state, homeVisible: false, overlay }, app);
}

export function markAppReady(state: ShellState, app: AppId): ShellState {
  const overlay = state.overlay && state.overlay.readyApp === app ? { ...state.overlay, ready: true } : state.overlay;
  if (state.readiness[app] && overlay === state.overlay) return state;
  return { ...state, readiness: { ...state.readiness, [app]: true }, overlay };
}

export function endOverlay(state: ShellState): ShellState {
  return { ...state, overlay: null };
}

// A universe opened, created or reopened from the home: every application loads it afresh. The
// universe that is already open is not loaded again, so the applications keep their readiness and
// the home is left as by Continue.
export function chooseUniverse(state: ShellState, path: string): ShellState {
  if (path === state.sharedUniversePath) {
    return continueFromHome({ ...state, recentUniverses: rememberUniverse(state.recentUniverses, path), homeMessage: null });
  }
  const target = state.homeTargetApp;
  return showApp(
    {
      ...state,
      sharedUniversePath: path,
      recentUniverses: rememberUniverse(state.recentUniverses, path),
      readiness: perApp(false),
      overlay: { app: target, readyApp: target, ready: false, boot: true },
      homeVisible: false,
      homeMessage: null,
    },
    target,
  );
}

// A universe the application opened itself: shared from now on, without a new intro.
export function adoptUniverse(state: ShellState, path: string): ShellState {
  if (state.sharedUniversePath === path) return state;
  return { ...state, sharedUniversePath: path, recentUniverses: rememberUniverse(state.recentUniverses, path) };
}

export function continueFromHome(state: ShellState): ShellState {
  const target = state.homeTargetApp;
  const overlay: Overlay = { app: target, readyApp: target, ready: state.readiness[target], boot: false };
  return showApp({ ...state, homeVisible: false, overlay }, target);
}

export function showHome(state: ShellState, app: AppId, recentUniverses: readonly string[]): ShellState {
  return { ...state, homeVisible: true, homeTargetApp: app, recentUniverses };
}

export function setHomeMessage(state: ShellState, homeMessage: string | null): ShellState {
  return { ...state, homeMessage };
}

export function removeRecentUniverse(state: ShellState, path: string): ShellState {
  return { ...state, recentUniverses: state.recentUniverses.filter((entry) => entry !== path) };
}

// The second session with a universe asks for feedback once.
export function nextLaunchCount(stored: string | null): number {
  const count = stored !== null && /^\d+$/.test(stored.trim()) ? Number(stored.trim()) : 0;
  return count + 1;
}

export function showFeedbackPrompt(state: ShellState): ShellState {
  return { ...state, feedbackPromptVisible: true, homeVisible: true };
}

export function hideFeedbackPrompt(state: ShellState): ShellState {
  return { ...state, feedbackPromptVisible: false };
}
