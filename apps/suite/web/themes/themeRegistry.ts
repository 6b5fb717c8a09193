// The twelve visual themes shared by the suite shell and the notes application. The story editor
// and the reader keep their own copies of this list and must use the same ids.

export type ThemeMode = "light" | "dark";
export type ThemeFamily = "halvenmoor" | "github" | "one" | "dracula" | "owl" | "material";

export interface ThemeDefinition {
  readonly id: string;
  readonly label: string;
  readonly isDark: boolean;
  readonly family: ThemeFamily;
  readonly mode: ThemeMode;
}

function theme(id: string, label: string, family: ThemeFamily, mode: ThemeMode): ThemeDefinition {
  return Object.freeze({ id, label, isDark: mode === "dark", family, mode });
}

// Order matters: the first entry is the fallback for unknown ids.
export const appThemes: readonly ThemeDefinition[] = Object.freeze([
  theme("halvenmoor-light", "Halvenmoor Light", "halvenmoor", "light"),
  theme("halvenmoor-dark", "Halvenmoor Dark", "halvenmoor", "dark"),
  theme("github", "GitHub Light", "github", "light"),
  theme("github-dark", "GitHub Dark", "github", "dark"),
  theme("one-light-pro", "One Light Pro", "one", "light"),
  theme("one-dark-pro", "One Dark Pro", "one", "dark"),
  theme("dracula-light", "Dracula Light", "dracula", "light"),
  theme("dracula", "Dracula", "dracula", "dark"),
  theme("light-owl", "Light Owl", "owl", "light"),
  theme("night-owl", "Night Owl", "owl", "dark"),
  theme("material-lighter", "Material Lighter", "material", "light"),
  theme("material-palenight", "Material Palenight", "material", "dark"),
]);

export const DEFAULT_THEME_ID = appThemes[0].id;
const DEFAULT_DARK_THEME_ID = "halvenmoor-dark";

// Style names of the native menu's Style submenu, mapped to theme families.
const styleFamilies: Readonly<Record<string, ThemeFamily>> = Object.freeze({
  halvenmoor: "halvenmoor",
  github: "github",
  "one-dark-pro": "one",
  "one-light-pro": "one",
  dracula: "dracula",
  "night-owl": "owl",
  "light-owl": "owl",
  "material-palenight": "material",
  "material-lighter": "material",
});

export interface SelectionColors {
  readonly background: string;
  readonly opacity: number;
}

const selectionColors: Readonly<Record<ThemeFamily, Record<ThemeMode, SelectionColors>>> = Object.freeze({
  halvenmoor: { light: { background: "#3f7f64", opacity: 0.35 }, dark: { background: "#7cc7a2", opacity: 0.45 } },
  github: { light: { background: "#0969da", opacity: 0.28 }, dark: { background: "#58a6ff", opacity: 0.38 } },
  one: { light: { background: "#4078f2", opacity: 0.28 }, dark: { background: "#61afef", opacity: 0.38 } },
  dracula: { light: { background: "#bd93f9", opacity: 0.28 }, dark: { background: "#bd93f9", opacity: 0.4 } },
  owl: { light: { background: "#c41e3a", opacity: 0.25 }, dark: { background: "#7aa6da", opacity: 0.35 } },
  material: { light: { background: "#39adb5", opacity: 0.28 }, dark: { background: "#89ddff", opacity: 0.35 } },
});

function findTheme(id: unknown): ThemeDefinition | undefined {
  return appThemes.find((entry) => entry.id === id);
}

export function normalizeThemeId(value: unknown): string {
  if (value === "light") return DEFAULT_THEME_ID;
  if (value === "dark") return DEFAULT_DARK_THEME_ID;
  return findTheme(value)?.id ?? DEFAULT_THEME_ID;
}

export function getTheme(id: unknown): ThemeDefinition {
  return findTheme(id) ?? appThemes[0];
}

export function isDarkTheme(id: unknown): boolean {
  return findTheme(id)?.isDark ?? false;
}

function themeOf(family: ThemeFamily, mode: ThemeMode): ThemeDefinition | undefined {
  return appThemes.find((entry) => entry.family === family && entry.mode === mode);
}

export function toggleThemeMode(id: unknown): string {
  const current = getTheme(id);
  const otherMode: ThemeMode = current.mode === "light" ? "dark" : "light";
  return themeOf(current.family, otherMode)?.id ?? DEFAULT_THEME_ID;
}

// The style name picks the family; the current theme keeps the mode.
export function themeForStyle(style: string, currentId: unknown): string {
  const current = getTheme(currentId);
  const family = Object.hasOwn(styleFamilies, style) ? styleFamilies[style] : current.family;
  return themeOf(family, current.mode)?.id ?? DEFAULT_THEME_ID;
}

export function getSelectionColors(id: unknown): SelectionColors {
  const current = getTheme(id);
  return selectionColors[current.family][current.mode];
}
