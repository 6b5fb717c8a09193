// Hovering a Markdown link in Write mode shows its address above it, as a button that opens it.
import type { EditorState, Extension } from "@codemirror/state";
import { hoverTooltip } from "@codemirror/view";
import { elementIndexAt, type MarkdownElement } from "./elementIndex";

/** The link with an address under a position, if any. */
export function linkAt(
  state: EditorState,
  pos: number,
): MarkdownElement | undefined {
  return elementIndexAt(state, pos)
    .containing(pos)
    .find((element) => element.kind === "link" && Boolean(element.url));
}

export function linkHover(openUrl: (url: string) => void): Extension {
  return hoverTooltip(
    (view, pos) => {
      const link = linkAt(view.state, pos);
      const url = link?.url;
      if (!link || !url) return null;
      return {
        pos: link.from,
        end: link.to,
        above: true,
        create: () => {
          const dom = document.createElement("div");
          dom.className = "cm-link-hover";
          const open = document.createElement("button");
          open.type = "button";
          open.className = "cm-link-hover-open";
          open.textContent = url;
          open.title = `Open ${url}`;
          open.addEventListener("mousedown", (event) => {
            event.preventDefault();
            openUrl(url);
          });
          dom.append(open);
          return { dom };
        },
      };
    },
    { hoverTime: 300 },
  );
}
