// Markdown images `![alt](reference "title")` found in one pass. The grammar is the usual one (alt without `]`,
// a reference without blanks, an optional title after blanks); each search for the next `]`, blank or `)` only
// moves forward, so a text full of unclosed `![` is never rescanned from every later position.

export interface MarkdownImage {
  readonly start: number;
  readonly end: number;
  readonly alt: string;
  readonly reference: string;
  /** The blanks and title between the reference and `)`, as written. */
  readonly title?: string;
}

/** A cursor over the text that finds the next position matching a test, never moving backwards. */
function forwardSearch(text: string, matches: (code: number) => boolean): (from: number) => number {
  let found = -1;
  return (from) => {
    if (found >= from) return found;
    found = from;
    while (found < text.length && !matches(text.charCodeAt(found))) found += 1;
    return found;
  };
}

const isBlank = (code: number): boolean => /\s/.test(String.fromCharCode(code));

export function scanMarkdownImages(text: string): MarkdownImage[] {
  const images: MarkdownImage[] = [];
  const nextClose = forwardSearch(text, (code) => code === 93 /* ] */);
  const nextReferenceEnd = forwardSearch(text, (code) => code === 41 /* ) */ || isBlank(code));
  const nextParen = forwardSearch(text, (code) => code === 41);
  let start = text.indexOf("![");
  while (start >= 0) {
    const close = nextClose(start + 2);
    if (close >= text.length) break;
    const image = imageAt(text, start, close, nextReferenceEnd, nextParen);
    if (image) images.push(image);
    start = text.indexOf("![", image ? image.end : start + 1);
  }
  return images;
}

function imageAt(
  text: string,
  start: number,
  close: number,
  nextReferenceEnd: (from: number) => number,
  nextParen: (from: number) => number,
): MarkdownImage | undefined {
  if (text.charCodeAt(close + 1) !== 40 /* ( */) return undefined;
  const referenceStart = close + 2;
  const referenceEnd = nextReferenceEnd(referenceStart);
  if (referenceEnd === referenceStart || referenceEnd >= text.length) return undefined;
  const base = { start, alt: text.slice(start + 2, close), reference: text.slice(referenceStart, referenceEnd) };
  if (text.charCodeAt(referenceEnd) === 41) return { ...base, end: referenceEnd + 1 };
  const paren = nextParen(referenceEnd);
  if (paren >= text.length) return undefined;
  return { ...base, end: paren + 1, title: text.slice(referenceEnd, paren) };
}

/** The text with every image replaced by what `replace` gives for it. */
export function replaceMarkdownImages(text: string, replace: (image: MarkdownImage, whole: string) => string): string {
  let result = "";
  let copied = 0;
  for (const image of scanMarkdownImages(text)) {
    result += text.slice(copied, image.start) + replace(image, text.slice(image.start, image.end));
    copied = image.end;
  }
  return copied === 0 ? text : result + text.slice(copied);
}
