// Note suggestions inside the editor: the picker opened at a typed "[[", the inline list checked after
// typing, and the keys that move through and accept the open list or slash menu.
import { Prec } from "@codemirror/state";
import { keymap, type EditorView } from "@codemirror/view";
import type { Live } from "./editorLive";
import {
  matchSuggestions,
  openWikilinkQuery,
  pickSuggestion,
} from "./noteSuggestions";
import {
  acceptedSlashItem,
  applySlash,
  openSlashAt,
  slashMatches,
} from "./slashControl";

export function openPicker(
  live: Live,
  view: EditorView,
  at: number,
  visual: boolean,
  query = "",
): void {
  const coords = view.coordsAtPos(at);
  live.setHighlight(0);
  live.setSuggestion({
    from: at,
    query,
    visual,
    x: coords?.left ?? 0,
    y: coords?.bottom ?? 0,
  });
}

/** After a change, and 100 ms of quiet, the open wikilink at the cursor (if any) offers notes. */
export function scheduleSuggestionCheck(live: Live, view: EditorView): void {
  clearTimeout(live.timer);
  if (live.suggestion?.visual) return;
  live.timer = setTimeout(() => {
    if (live.suggestion?.visual || (live.props.mode ?? "write") !== "write")
      return;
    const open = openWikilinkQuery(view.state);
    if (!open) live.setSuggestion(null);
    else {
      const coords = view.coordsAtPos(view.state.selection.main.head);
      if (live.suggestion?.query !== open.query) live.setHighlight(0);
      live.setSuggestion({
        from: open.from,
        query: open.query,
        visual: false,
        x: coords?.left ?? 0,
        y: coords?.bottom ?? 0,
      });
    }
  }, 100);
}

export function inlineSuggestionKeys(live: Live) {
  const matches = () =>
    live.suggestion && !live.suggestion.visual
      ? matchSuggestions(
          live.props.noteSuggestions?.() ?? [],
          live.suggestion.query,
        )
      : [];
  const move = (step: number) => () => {
    const list = matches();
    if (list.length === 0) return false;
    live.setHighlight((live.highlight + step + list.length) % list.length);
    return true;
  };
  const accept = (view: EditorView) => {
    const list = matches();
    const chosen = list[Math.min(live.highlight, list.length - 1)];
    if (!live.suggestion || !chosen) return false;
    view.dispatch(
      pickSuggestion(view.state, live.suggestion.from, chosen.label),
    );
    live.setSuggestion(null);
    return true;
  };
  const moveSlash = (step: number) => () => {
    const list = slashMatches(live);
    if (list.length === 0) return false;
    live.setSlashHighlight(
      (live.slashHighlight + step + list.length) % list.length,
    );
    return true;
  };
  const acceptSlash = (view: EditorView) => {
    const query = openSlashAt(live, view);
    const chosen = query && acceptedSlashItem(live, query);
    if (!chosen) return false;
    void applySlash(live, view, chosen);
    return true;
  };
  const either =
    (
      first: (view: EditorView) => boolean,
      second: (view: EditorView) => boolean,
    ) =>
    (view: EditorView) =>
      first(view) || second(view);
  return Prec.highest(
    keymap.of([
      { key: "ArrowDown", run: either(move(1), moveSlash(1)) },
      { key: "ArrowUp", run: either(move(-1), moveSlash(-1)) },
      { key: "Enter", run: either(accept, acceptSlash) },
      { key: "Tab", run: either(accept, acceptSlash) },
      {
        // The format panel closes first (it holds the focus while open), then the suggestions, then the slash menu.
        key: "Escape",
        run: () => {
          if (live.panel) {
            live.setPanel(null);
            return true;
          }
          if (live.suggestion) {
            live.setSuggestion(null);
            return true;
          }
          if (live.slash) {
            clearTimeout(live.slashTimer);
            live.setSlash(null);
            return true;
          }
          return false;
        },
      },
    ]),
  );
}
