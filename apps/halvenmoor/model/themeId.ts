// The theme ids a stored setting may name; anything else falls back to the first (light) theme.
export const themeIds = [
  "halvenmoor-light",
  "halvenmoor-dark",
  "github",
  "github-dark",
  "one-light-pro",
  "one-dark-pro",
  "dracula-light",
  "dracula",
  "light-owl",
  "night-owl",
  "material-lighter",
  "material-palenight",
] as const;

export function normalizeThemeId(value: unknown): string {
  if (value === "light") return "halvenmoor-light";
  if (value === "dark") return "halvenmoor-dark";
  return typeof value === "string" && (themeIds as readonly string[]).includes(value) ? value : "halvenmoor-light";
}
