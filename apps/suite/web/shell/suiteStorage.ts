// The suite's own keys in the page's storage.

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

export const feedbackPromptSessionKey =
  "orvanel-vorne-suite.feedbackPromptSession";
