// A long note's Markdown is parsed only a little past the lines in view. Every edit parses again
// as far as the text had been parsed (reusing what it can): a syntax tree reaching far below the
// screen makes each keystroke walk, rebuild and later collect all of it. What lies further down is
// parsed when it comes into view.
import {
  forceParsing,
  Language,
  LanguageSupport,
  ParseContext,
  syntaxTree,
} from "@codemirror/language";
import type { Extension } from "@codemirror/state";
import { ViewPlugin, type ViewUpdate } from "@codemirror/view";
import {
  Parser,
  Tree,
  type Input,
  type PartialParse,
  type TreeFragment,
} from "@lezer/common";

/** How far past the end of the view the text is kept parsed, in characters. */
export const parseAhead = 10_000;

// Where the parse really stopped in each tree this module stretched to the end of the text; the
// stretched part holds no nodes.
const parsedEnds = new WeakMap<Tree, number>();

/** How far `tree` holds parsed text: its length, or less for a tree stretched to the end of the text. */
export function parsedLength(tree: Tree): number {
  return parsedEnds.get(tree) ?? tree.length;
}

/**
 * Does an update that leaves the text as it was bring syntax nodes for lines in view that the
 * previous tree did not have? (An edit's new tree is the edit's own business.)
 */
export function treeGrewIntoView(update: ViewUpdate): boolean {
  const before = syntaxTree(update.startState);
  return (
    !update.docChanged &&
    before !== syntaxTree(update.state) &&
    parsedLength(before) < update.view.viewport.to
  );
}

/** The end of the parsed text that `fragments` carry over from a stretched tree, in the new text. */
function carriedEnd(fragments: readonly TreeFragment[]): number | null {
  for (const fragment of fragments) {
    const end = parsedEnds.get(fragment.tree);
    if (end === undefined) continue;
    const at = end - fragment.offset;
    if (at >= fragment.from && at <= fragment.to) return at;
  }
  return null;
}

class NearViewParser extends Parser {
  constructor(
    private readonly inner: Parser,
    private readonly ahead: number,
  ) {
    super();
  }

  createParse(
    input: Input,
    fragments: readonly TreeFragment[],
    ranges: readonly { from: number; to: number }[],
  ): PartialParse {
    const parse = this.inner.createParse(input, fragments, ranges);
    const context = ParseContext.get();
    const length = input.length;
    if (!context || ranges.length !== 1 || ranges[0].to !== length)
      return parse;
    const wanted = context.viewport.to + this.ahead;
    if (wanted >= length) return parse;
    // Keep the last stopping point while the view is well above it: the region below it is
    // already waiting to be parsed once it is in view.
    const carried = carriedEnd(fragments);
    const keep =
      carried !== null && carried >= context.viewport.to + this.ahead / 2;
    const limit = keep ? carried : wanted;
    parse.stopAt(limit);
    let asked: number | null = null;
    return {
      get parsedPos() {
        return parse.parsedPos;
      },
      get stoppedAt() {
        return asked;
      },
      // A caller's nearer stop is honoured and reported as such.
      stopAt(pos: number) {
        if (pos >= limit) return;
        asked = pos;
        parse.stopAt(pos);
      },
      advance() {
        const done = parse.advance();
        if (!done || asked !== null) return done;
        if (!keep) context.skipUntilInView(done.length, length);
        const stretched = new Tree(
          done.type,
          done.children,
          done.positions,
          length,
        );
        parsedEnds.set(stretched, done.length);
        return stretched;
      },
    };
  }
}

/**
 * `support` with its language parsed up to `ahead` characters past the view. A region that comes
 * into view unparsed is parsed right after the update that showed it, not after the idle delay.
 */
export function parsedNearView(
  support: LanguageSupport,
  ahead = parseAhead,
): Extension {
  const { language } = support;
  const near = new Language(
    language.data,
    new NearViewParser(language.parser, ahead),
    [],
    language.name,
  );
  return [
    new LanguageSupport(near, support.support),
    ViewPlugin.define((view) => {
      let queued = false;
      let destroyed = false;
      return {
        update(update) {
          if (!update.viewportChanged || queued) return;
          queued = true;
          // After this update (a view is not updated from inside one), once every plug-in has
          // seen the new viewport.
          queueMicrotask(() => {
            queued = false;
            // Parses what is in view if it is not yet, and hands a tree parsed while drawing the
            // new lines (the decorations ask for one) to the state.
            if (!destroyed) forceParsing(view, view.viewport.to, 50);
          });
        },
        destroy() {
          destroyed = true;
        },
      };
    }),
  ];
}
