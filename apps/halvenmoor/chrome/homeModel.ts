// The home screen's rules: which recent universes it lists, its three counts, and the feedback form's
// address for this application.
import { BROWSER_ROOT_PREFIX } from "../workspace/model/universeLifecycle";
import { feedbackFormAddress } from "../../suite/web/ui/feedback/feedbackAddress";

/** Recent roots the dashboard can reopen: a browser folder's grant does not outlive its page. */
export function dashboardRecents(recents: readonly string[]): string[] {
  return recents.filter((path) => !path.startsWith(BROWSER_ROOT_PREFIX));
}

export function canOpenRecent(
  recentUniverse: string | null,
): recentUniverse is string {
  return (
    recentUniverse !== null &&
    recentUniverse !== "" &&
    !recentUniverse.startsWith(BROWSER_ROOT_PREFIX)
  );
}

export interface HomeMetrics {
  readonly recent: number;
  readonly entities: number;
  readonly templates: number;
}

export function homeMetrics(
  recents: readonly string[],
  universe: {
    readonly entities: readonly unknown[];
    readonly templates: readonly unknown[];
  } | null,
): HomeMetrics {
  return {
    recent: dashboardRecents(recents).length,
    entities: universe?.entities.length ?? 0,
    templates: universe?.templates.length ?? 0,
  };
}

/** Recent rows come in one after another. */
export const recentEntryDelayMs = (position: number) => 120 + 45 * position;

export const NOTES_APP_VERSION = "0.3.0";

export function notesFeedbackAddress(
  baseAddress: string,
  platform: string,
  now: Date,
): string {
  return feedbackFormAddress(baseAddress, {
    appId: "halvenmoor",
    version: NOTES_APP_VERSION,
    screen: "workspace",
    platform,
    now,
  });
}
