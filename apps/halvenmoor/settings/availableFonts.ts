// The fonts offered to the editor: web-safe and common system stacks, plus the machine's own
// families where the browser lets the page list them.
import { useEffect, useState } from "react";

export const webSafeFonts: readonly string[] = [
  "Arial, sans-serif",
  "Helvetica, Arial, sans-serif",
  "Times New Roman, Times, serif",
  "Georgia, serif",
  "Courier New, Courier, monospace",
  "Verdana, sans-serif",
  "Palatino Linotype, Palatino, serif",
  "Garamond, serif",
  "Trebuchet MS, sans-serif",
  "Impact, sans-serif",
  "Comic Sans MS, cursive",
];

export const systemFonts: readonly string[] = [
  "SF Pro Display, -apple-system, sans-serif",
  "SF Pro Text, -apple-system, sans-serif",
  "Avenir, sans-serif",
  "Menlo, monospace",
  "Monaco, monospace",
  "Segoe UI, sans-serif",
  "Calibri, sans-serif",
  "Cambria, serif",
  "Consolas, monospace",
  "Candara, sans-serif",
  "Ubuntu, sans-serif",
  "Roboto, sans-serif",
  "Noto Sans, sans-serif",
  "Liberation Sans, sans-serif",
  "Inter, sans-serif",
  "system-ui, sans-serif",
];

/** A local family as a stack: quoted, with a generic family guessed from its name. */
export function localFontStack(family: string): string {
  const name = family.toLowerCase();
  const generic = /mono|code|console/.test(name)
    ? "monospace"
    : /serif|times|garamond/.test(name)
      ? "serif"
      : "sans-serif";
  return `"${family}", ${generic}`;
}

const firstFamily = (stack: string) =>
  (stack.split(",")[0] ?? "").replace(/["']/g, "").trim().toLowerCase();

export function sortFonts(fonts: Iterable<string>): string[] {
  return [...fonts].sort((a, b) => firstFamily(a).localeCompare(firstFamily(b)));
}

type FontQuery = () => Promise<readonly { family: string }[]>;

export async function collectFonts(query: FontQuery | undefined): Promise<string[]> {
  const fonts = new Set([...webSafeFonts, ...systemFonts]);
  if (query) {
    try {
      for (const font of await query()) {
        const family = font.family.trim();
        if (family) fonts.add(localFontStack(family));
      }
    } catch (error) {
      console.warn("Could not access local fonts:", error);
    }
  }
  return sortFonts(fonts);
}

export function useAvailableFonts(): {
  fonts: readonly string[];
  loading: boolean;
  error: string | null;
} {
  const [state, setState] = useState<{
    fonts: readonly string[];
    loading: boolean;
    error: string | null;
  }>({ fonts: [...webSafeFonts, ...systemFonts], loading: true, error: null });
  useEffect(() => {
    let live = true;
    const query = (window as { queryLocalFonts?: FontQuery }).queryLocalFonts;
    collectFonts(query ? () => query.call(window) : undefined).then(
      (fonts) => live && setState({ fonts, loading: false, error: null }),
      (error: unknown) => {
        console.error("Error loading fonts:", error);
        if (live)
          setState({
            fonts: [...webSafeFonts, ...systemFonts],
            loading: false,
            error: error instanceof Error && error.message ? error.message : "Failed to load fonts",
          });
      },
    );
    return () => {
      live = false;
    };
  }, []);
  return state;
}
