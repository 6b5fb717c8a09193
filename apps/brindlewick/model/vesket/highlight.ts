/** Colouring of one vesket line as plain segments; the view turns them into elements, never into markup text. */

export interface HighlightSegment {
  readonly text: string;
  readonly className?: string;
}

const LINE_CLASSES: readonly (readonly [RegExp, string])[] = [
  [/^=== /, "vesket-hl-header"],
  [/^=\s*(dialogue|trigger)\s*:/i, "vesket-hl-section"],
  [/^\? /, "vesket-hl-decision"],
  [/^\* /, "vesket-hl-option"],
  [/^->/, "vesket-hl-divert"],
  [/^~/, "vesket-hl-consequence"],
  [/^\[.*\]$/, "vesket-hl-direction"],
  [/^\(.*\)$/, "vesket-hl-note"],
  [/^#/, "vesket-hl-meta"],
];

// A name ("???" allowed) not starting with a structural character, an optional "(variant)", then ": ".
const SPEAKER =
  /^((?:\?\?\?|[^:[\](){}~#*?=\\][^:(]*?)\s*(?:\([^)]*\))?\s*:)(?=\s|$)/;
const ANCHOR = /\s#\^\S+\s*$/;

/** Brace groups without nested braces are conditions. */
function withConditions(text: string, className: string): HighlightSegment[] {
  const segments: HighlightSegment[] = [];
  let last = 0;
  for (const match of text.matchAll(/\{[^{}]*\}/g)) {
    const at = match.index ?? 0;
    if (at > last) segments.push({ text: text.slice(last, at), className });
    segments.push({ text: match[0], className: "vesket-hl-cond" });
    last = at + match[0].length;
  }
  if (last < text.length) segments.push({ text: text.slice(last), className });
  return segments;
}

export function vesketLineSegments(line: string): HighlightSegment[] {
  const anchorMatch = ANCHOR.exec(line);
  const body = anchorMatch ? line.slice(0, anchorMatch.index) : line;
  const anchor = anchorMatch ? line.slice(anchorMatch.index) : "";
  const indent = /^\s*/.exec(body)?.[0] ?? "";
  const rest = body.slice(indent.length);
  const segments: HighlightSegment[] = indent ? [{ text: indent }] : [];
  const lineClass = LINE_CLASSES.find(([pattern]) => pattern.test(rest))?.[1];
  if (lineClass) segments.push(...withConditions(rest, lineClass));
  else {
    const speaker = rest.startsWith("\\") ? null : SPEAKER.exec(rest);
    if (speaker) {
      segments.push({ text: speaker[1], className: "vesket-hl-speaker" });
      if (speaker[1].length < rest.length)
        segments.push({ text: rest.slice(speaker[1].length) });
    } else if (rest) segments.push({ text: rest });
  }
  if (anchor) segments.push({ text: anchor, className: "vesket-hl-anchor" });
  return segments;
}
