// The slash menu inside the editor: when it opens, which items it offers, and applying one (asking
// first for a link's address or an image).
import type { EditorView } from "@codemirror/view";
import { buildImageMarkdown } from "../model/noteImages";
import { reportToConsole, tableToolsOn, type Live } from "./editorLive";
import { isViewClosed } from "./imageStoring";
import {
  applySlashItem,
  matchSlashItems,
  slashQueryAt,
  type SlashItem,
  type SlashQuery,
} from "./slashMenu";

export const slashMatches = (live: Live): SlashItem[] =>
  live.slash ? matchSlashItems(live.slash.query, tableToolsOn(live.props)) : [];

/**
 * While the menu is open, the "/word" at the cursor as the text is now. The menu shown may still be of an
 * earlier keystroke (it is redrawn after it), so a key that picks from it reads the text itself.
 */
export const openSlashAt = (live: Live, view: EditorView): SlashQuery | null =>
  live.slash ? slashQueryAt(view.state) : null;

/** The item Enter picks: the highlighted one while the menu shows the current query, else the first. */
export function acceptedSlashItem(
  live: Live,
  query: SlashQuery,
): SlashItem | undefined {
  const list = matchSlashItems(query.query, tableToolsOn(live.props));
  const highlight = live.slash?.query === query.query ? live.slashHighlight : 0;
  return list[Math.min(highlight, list.length - 1)];
}

/** After a change, and 100 ms of quiet, a "/word" at the cursor opens the menu; a failed check closes it at once. */
export function scheduleSlashCheck(live: Live, view: EditorView): void {
  clearTimeout(live.slashTimer);
  if ((live.props.mode ?? "write") !== "write" || !slashQueryAt(view.state)) {
    if (live.slash) live.setSlash(null);
    return;
  }
  live.slashTimer = setTimeout(() => {
    const query = slashQueryAt(view.state);
    if (!query) return live.setSlash(null);
    const coords = view.coordsAtPos(query.to);
    if (live.slash?.query !== query.query) live.setSlashHighlight(0);
    live.setSlash({ ...query, x: coords?.left ?? 0, y: coords?.bottom ?? 0 });
  }, 100);
}

/** Applies a slash item, asking first for a link's URL or an image; a cancelled ask changes nothing. */
export async function applySlash(
  live: Live,
  view: EditorView,
  item: SlashItem,
): Promise<void> {
  const menu = openSlashAt(live, view);
  if (!menu) return;
  live.setSlash(null);
  let inputs = {};
  try {
    if (item.id === "link")
      inputs = { url: (await live.props.onRequestUrl?.()) ?? null };
    if (item.id === "image") {
      const chosen = (await live.props.onRequestImage?.()) ?? null;
      inputs = {
        imageMarkdown: chosen
          ? buildImageMarkdown(chosen.path, chosen.alt)
          : null,
      };
    }
  } catch (error) {
    (live.props.onError ?? reportToConsole)(
      error instanceof Error ? error.message : String(error),
    );
    return;
  }
  // The asking may outlast the editor.
  if (isViewClosed(view)) return;
  const spec = applySlashItem(view.state, menu, item.id, inputs);
  if (spec) view.dispatch(spec);
  view.focus();
}
