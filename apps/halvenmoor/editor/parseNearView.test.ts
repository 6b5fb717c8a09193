// @vitest-environment jsdom
import { markdown, markdownLanguage } from "@codemirror/lang-markdown";
import { syntaxTree, syntaxTreeAvailable } from "@codemirror/language";
import { EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import {
  afterAll,
  afterEach,
  beforeAll,
  describe,
  expect,
  it,
  vi,
} from "vitest";
import { livePreview } from "./livePreview";
import { parseAhead, parsedNearView } from "./parseNearView";

// Sections of a heading and a paragraph with emphasis; `count` of them.
const note = (count: number) =>
  Array.from(
    { length: count },
    (_, i) => `## Part ${i}\n\nSome *text* of part ${i} and more words.\n`,
  ).join("\n");

// jsdom lays nothing out: the view's measuring asks text ranges for boxes they lack there.
const rangeBoxes = Object.getOwnPropertyDescriptors(Range.prototype);
beforeAll(() => {
  Range.prototype.getClientRects = () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect = () => new DOMRect();
});
afterAll(() => {
  for (const name of ["getClientRects", "getBoundingClientRect"] as const)
    if (rangeBoxes[name])
      Object.defineProperty(Range.prototype, name, rangeBoxes[name]);
    else delete (Range.prototype as Partial<Range>)[name];
});

const views: EditorView[] = [];
afterEach(() => {
  for (const view of views.splice(0)) view.destroy();
});

function open(text: string, preview = false): EditorView {
  const view = new EditorView({
    state: EditorState.create({
      doc: text,
      extensions: [
        parsedNearView(markdown({ base: markdownLanguage })),
        preview
          ? livePreview({
              writingMode: "processed",
              wikilinks: false,
              fonts: false,
            })
          : [],
      ],
    }),
    parent: document.body.appendChild(document.createElement("div")),
  });
  views.push(view);
  return view;
}

/** The kind of node that starts at `at` under the document, or null when nothing is parsed there. */
function blockAt(view: EditorView, at: number): string | null {
  let node = syntaxTree(view.state).resolveInner(at, 1);
  while (node.parent && node.parent.name !== "Document") node = node.parent;
  return node.name === "Document" ? null : node.name;
}

// The parser parses in the background with the library's own idle scheduling; the tests wait for
// the state they need.
const settled = (view: EditorView) =>
  vi.waitFor(
    () => {
      if (!syntaxTreeAvailable(view.state, view.state.doc.length))
        throw new Error("still parsing");
    },
    { timeout: 20_000, interval: 20 },
  );

const lastHeading = (text: string) => text.lastIndexOf("## Part");

describe("parsing near the view", () => {
  it("parses a short note whole, like the plain language", async () => {
    const text = note(20);
    const view = open(text);
    await settled(view);
    const plain = markdownLanguage.parser.parse(text);
    expect(syntaxTree(view.state).toString()).toBe(plain.toString());
  });

  it("leaves a long note's far end unparsed, keeps it so while typing, and parses it once it is in view", async () => {
    const text = note(3000);
    const view = open(text);
    await settled(view);
    const end = lastHeading(text);
    expect(blockAt(view, 0)).toBe("ATXHeading2");
    expect(blockAt(view, end)).toBeNull();
    // What is parsed reaches no further than a little past the first screens.
    const parsedTo = syntaxTree(view.state).topNode.lastChild?.to ?? 0;
    expect(parsedTo).toBeLessThan(2 * parseAhead);
    expect(parsedTo).toBeGreaterThanOrEqual(view.viewport.to);

    // Typing near the top: still parsed where it was, not further.
    for (const character of "abc")
      view.dispatch({
        changes: { from: 20, insert: character },
        userEvent: "input.type",
      });
    const typedEnd = end + 3;
    await settled(view);
    expect(blockAt(view, typedEnd)).toBeNull();
    expect(syntaxTree(view.state).resolveInner(21, 1).name).not.toBe(
      "Document",
    );

    // The end brought into view is parsed right after the update that shows it.
    view.dispatch({
      selection: { anchor: view.state.doc.length },
      effects: EditorView.scrollIntoView(view.state.doc.length),
    });
    await vi.waitFor(
      () => expect(blockAt(view, typedEnd)).toBe("ATXHeading2"),
      {
        timeout: 20_000,
        interval: 20,
      },
    );
    const plain = markdownLanguage.parser.parse(view.state.doc.toString());
    const around = (tree: typeof plain) =>
      tree.resolveInner(typedEnd + 5, 1).parent?.toString();
    expect(around(syntaxTree(view.state))).toBe(around(plain));
  });

  it("draws the live preview of lines parsed after they came into view", async () => {
    const text = note(3000);
    const view = open(text, true);
    await settled(view);
    view.dispatch({
      selection: { anchor: text.length },
      effects: EditorView.scrollIntoView(text.length),
    });
    const lastLine = `Part ${3000 - 1}`;
    await vi.waitFor(
      () =>
        expect(
          [...view.contentDOM.querySelectorAll(".cm-md-heading-line")].some(
            (line) => line.textContent?.includes(lastLine),
          ),
        ).toBe(true),
      { timeout: 20_000, interval: 20 },
    );
  });
});
