// Images pasted or dropped into a note: each file is stored in the universe, then its Markdown goes in
// at the cursor. Storing takes a while, so the editor may have closed meanwhile: nothing is inserted then.
import { EditorSelection } from "@codemirror/state";
import { EditorView, ViewPlugin } from "@codemirror/view";

const closedViews = new WeakSet<EditorView>();

/** Remembers when its editor closes, so a late image is not written into a view that is gone. */
export const imageStoring = ViewPlugin.define((view) => ({
  destroy() {
    closedViews.add(view);
  },
}));

export const isViewClosed = (view: EditorView): boolean =>
  closedViews.has(view);

/** Image Markdown for a stored file: the name without extension or brackets as alt text. */
export function imageMarkdown(path: string, name: string): string {
  const alt = name.replace(/\.[^.]*$/, "").replace(/[[\]]/g, "");
  return `![${alt}](${path.replace(/ /g, "%20")})`;
}

export function insertImageAt(
  view: EditorView,
  at: number,
  path: string,
  name: string,
  userEvent: string,
): void {
  const text = `${imageMarkdown(path, name)}\n`;
  view.dispatch({
    changes: { from: at, insert: text },
    selection: EditorSelection.cursor(at + text.length),
    userEvent,
  });
}

const errorText = (error: unknown): string =>
  error instanceof Error ? error.message : String(error);

/**
 * Stores each image file in turn and inserts its Markdown at the cursor; a file that is not stored
 * inserts nothing. A failure is reported and stops the rest; a closed editor stops it quietly.
 */
export async function storeImages(
  view: EditorView,
  files: readonly File[],
  insert: (file: File) => Promise<string | null>,
  userEvent: string,
  report: (message: string) => void,
): Promise<void> {
  for (const file of files) {
    let path: string | null;
    try {
      path = await insert(file);
    } catch (error) {
      report(`Could not insert image ${file.name}: ${errorText(error)}`);
      return;
    }
    if (closedViews.has(view)) return;
    if (path)
      insertImageAt(
        view,
        view.state.selection.main.head,
        path,
        file.name,
        userEvent,
      );
  }
}
