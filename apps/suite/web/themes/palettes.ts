import { appThemes } from "./themeRegistry";

// The thirteen colour tokens every theme sets on the root element; the notes, story and reader
// stylesheets derive their own tokens from these.
export const paletteTokens = [
  "--hm-bg",
  "--hm-panel",
  "--hm-panel-2",
  "--hm-card",
  "--hm-border",
  "--hm-text",
  "--hm-muted",
  "--hm-accent",
  "--hm-accent-soft",
  "--hm-danger",
  "--hm-warning",
  "--hm-editor-bg",
  "--hm-editor-text",
] as const;

export type PaletteToken = (typeof paletteTokens)[number];
export type Palette = Readonly<Record<PaletteToken, string>>;

function palette(values: string): Palette {
  const colours = values.trim().split(/\s+/);
  if (colours.length !== paletteTokens.length)
    throw new Error(`A palette needs ${paletteTokens.length} colours.`);
  return Object.freeze(
    Object.fromEntries(
      paletteTokens.map((token, index) => [token, colours[index]]),
    ) as Palette,
  );
}

// Columns in the order of `paletteTokens`. Muted text reads at 4.5:1 or more on the background,
// panels and cards of its theme, and the accent (also the focus ring) at 3:1 or more.
export const themePalettes: Readonly<Record<string, Palette>> = Object.freeze({
  "halvenmoor-light": palette(
    "#f6f7f5 #fff #f1f3f0 #fff #dcded9 #202522 #6c736d #3f7f64 #e4f1eb #a74343 #8a6a16 #fff #191f1b",
  ),
  "halvenmoor-dark": palette(
    "#181a19 #202321 #282c29 #202321 #3a403c #e7ece8 #9ca59f #7cc7a2 #22382f #ff9f9f #e5c56f #141615 #e7ece8",
  ),
  github: palette(
    "#f6f8fa #fff #eef2f6 #fff #d0d7de #1f2328 #656d76 #0969da #ddf4ff #cf222e #9a6700 #fff #1f2328",
  ),
  "github-dark": palette(
    "#0d1117 #161b22 #21262d #161b22 #30363d #e6edf3 #8b949e #58a6ff #0d2d4f #ff7b72 #d29922 #0d1117 #e6edf3",
  ),
  "one-light-pro": palette(
    "#fafafa #fff #eef0f3 #fff #d7dae0 #383a42 #696c77 #4078f2 #e3edff #e45649 #986801 #fff #383a42",
  ),
  "one-dark-pro": palette(
    "#21252b #282c34 #2f333d #282c34 #3e4451 #abb2bf #8e939b #61afef #26384d #e06c75 #d19a66 #1f2329 #abb2bf",
  ),
  "dracula-light": palette(
    "#f7f4fb #fff #eee8f8 #fff #d9cdec #2d2438 #776889 #7c4dff #eee6ff #d83b56 #8a6d00 #fffaff #2d2438",
  ),
  dracula: palette(
    "#282a36 #343746 #44475a #343746 #52566d #f8f8f2 #a6accd #bd93f9 #3f315d #f55 #f1fa8c #242631 #f8f8f2",
  ),
  "light-owl": palette(
    "#f0f8ff #fff #dfeef8 #fff #c7d9e6 #243b53 #5b748d #2f80ed #d9ecff #d64545 #b7791f #fbfdff #243b53",
  ),
  "night-owl": palette(
    "#011627 #0b253a #12324a #0b253a #21445f #d6deeb #7f9bb3 #82aaff #17365a #ef5350 #ecc48d #011221 #d6deeb",
  ),
  "material-lighter": palette(
    "#f5f7ff #fff #e8ebf7 #fff #d1d6e8 #303348 #676e95 #7e57c2 #ece3ff #e53935 #b26a00 #fff #303348",
  ),
  "material-palenight": palette(
    "#292d3e #303348 #3a3f58 #303348 #4a506b #a6accd #939bba #c792ea #3f315d #f07178 #ffcb6b #25293a #a6accd",
  ),
});

// The story editor's node-kind colours, set with each theme's palette. They colour text as well as borders
// (vesket highlighting, logic bands, tags), so each reads at 4.5:1 or more on its theme's surfaces.
export const storyTokens = [
  "--bw-sequence",
  "--bw-start",
  "--bw-branch",
  "--bw-event",
  "--bw-final",
  "--bw-decision",
  "--bw-outcome",
  "--bw-ink",
  "--bw-knowledge",
  "--bw-action",
] as const;

export type StoryToken = (typeof storyTokens)[number];
export type StoryPalette = Readonly<Record<StoryToken, string>>;

function storyPalette(values: string): StoryPalette {
  const colours = values.trim().split(/\s+/);
  if (colours.length !== storyTokens.length)
    throw new Error(`A story palette needs ${storyTokens.length} colours.`);
  return Object.freeze(
    Object.fromEntries(
      storyTokens.map((token, index) => [token, colours[index]]),
    ) as StoryPalette,
  );
}

// Columns in the order of `storyTokens`: one hue per kind in every theme, darkened on light themes and
// lightened on dark ones until it reads on the background, panels, cards and editor.
export const storyPalettes: Readonly<Record<string, StoryPalette>> =
  Object.freeze({
    "halvenmoor-light": storyPalette(
      "#325ebd #366d56 #765797 #256f57 #9b4d47 #875c21 #9b4d47 #5a656f #276c86 #6d57a7",
    ),
    "halvenmoor-dark": storyPalette(
      "#79a1f6 #80ab99 #b394d4 #6dae99 #ce928d #cb9850 #ce928d #99a2a9 #72a9be #aa98d9",
    ),
    github: storyPalette(
      "#325ebd #366d56 #735493 #256f57 #9b4d47 #835a20 #9b4d47 #5a656f #276983 #6b54a3",
    ),
    "github-dark": storyPalette(
      "#6e98f5 #79a593 #af8ed2 #64a993 #cb8c86 #c79044 #cb8c86 #939ca4 #69a4bb #a592d7",
    ),
    "one-light-pro": storyPalette(
      "#325ebd #366d56 #735493 #256f57 #974c45 #835a20 #974c45 #58636c #276983 #6b54a3",
    ),
    "one-dark-pro": storyPalette(
      "#89abf7 #90b5a5 #bda2da #7db7a4 #d49f9b #d1a465 #d49f9b #a5adb3 #82b3c6 #b4a4dd",
    ),
    "dracula-light": storyPalette(
      "#315bb8 #346852 #70528f #236a53 #944a43 #7f571f #944a43 #56616a #266680 #68529f",
    ),
    dracula: storyPalette(
      "#b6ccfa #bad1c7 #d7c7e9 #b0d3c8 #e6c7c4 #e4c9a3 #e6c7c4 #c9ced2 #b4d1dd #d2c8eb",
    ),
    "light-owl": storyPalette(
      "#315bb8 #356b54 #70528f #246c55 #944a43 #7f571f #944a43 #56616a #266680 #68529f",
    ),
    "night-owl": storyPalette(
      "#81a6f6 #88b09f #b799d7 #79b5a2 #d19994 #cd9d59 #d19994 #a2aab1 #7aaec2 #af9edb",
    ),
    "material-lighter": storyPalette(
      "#315bb8 #346852 #70528f #236a53 #944a43 #7f571f #944a43 #56616a #266680 #68529f",
    ),
    "material-palenight": storyPalette(
      "#a7c1f9 #abc7bb #cdb9e3 #9fcabc #deb6b3 #dcba8b #deb6b3 #bac0c5 #9fc5d3 #c6b9e5",
    ),
  });

// Older builds stored the bare id "dark"; it keeps showing the notes dark palette.
const LEGACY_DARK_ID = "dark";

function ruleFor(
  selectorIds: readonly string[],
  values: Palette,
  story: StoryPalette,
  isDark: boolean,
): string {
  const selector = selectorIds
    .map((id) => `:root[data-theme="${id}"]`)
    .join(",\n");
  const declarations = [
    ...paletteTokens.map((token) => `  ${token}: ${values[token]};`),
    ...storyTokens.map((token) => `  ${token}: ${story[token]};`),
  ];
  if (isDark) declarations.push("  color-scheme: dark;");
  return `${selector} {\n${declarations.join("\n")}\n}`;
}

// The stylesheet text that applies each palette through the root element's `data-theme`.
export function paletteStyleSheet(): string {
  return appThemes
    .map((entry) => {
      const ids =
        entry.id === "halvenmoor-dark"
          ? [entry.id, LEGACY_DARK_ID]
          : [entry.id];
      return ruleFor(
        ids,
        themePalettes[entry.id],
        storyPalettes[entry.id],
        entry.isDark,
      );
    })
    .join("\n\n");
}

const PALETTE_STYLE_ID = "vorne-theme-palettes";

// Installs the palette rules once, ahead of the page's own stylesheet so that it can build on them.
export function installThemePalettes(doc: Document): void {
  if (doc.getElementById(PALETTE_STYLE_ID)) return;
  const style = doc.createElement("style");
  style.id = PALETTE_STYLE_ID;
  style.textContent = paletteStyleSheet();
  doc.head.prepend(style);
}
