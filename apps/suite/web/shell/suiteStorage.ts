// The suite's own keys in the page's local storage. Reads and writes never throw: storage can be
// unavailable or full, and the shell then runs on defaults.

export const suiteKeys = {
  activeApp: "orvanel-vorne-suite.activeApp",
  sharedUniversePath: "orvanel-vorne-suite.sharedUniversePath",
  introSeen: "orvanel-vorne-suite.introSeen",
  recentUniverses: "orvanel-vorne-suite.recentUniverses",
  launchCount: "orvanel-vorne-suite.launchCount",
  primaryFont: "orvanel-vorne-suite.primaryFont",
  style: "orvanel-vorne-suite.style",
  localePreference: "orvanel-vorne-suite.localePreference",
} as const;

export const feedbackPromptSessionKey = "orvanel-vorne-suite.feedbackPromptSession";

export type KeyValueStore = Pick<Storage, "getItem" | "setItem" | "removeItem">;

export function readStored(store: KeyValueStore | undefined, key: string): string | null {
  try {
    return store?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeStored(store: KeyValueStore | undefined, key: string, value: string): void {
  try {
    store?.setItem(key, value);
  } catch {
    // Nothing to do: the value lives on in memory for this session.
  }
}

export function pageLocalStorage(): KeyValueStore | undefined {
  try {
    return typeof window === "undefined" ? undefined : window.localStorage;
  } catch {
    return undefined;
  }
}

export function pageSessionStorage(): KeyValueStore | undefined {
  try {
    return typeof window === "undefined" ? undefined : window.sessionStorage;
  } catch {
    return undefined;
  }
}
