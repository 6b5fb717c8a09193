/** Counting and font fitting for a speech beat's text box. */
import type { CounterUnit } from "./nodeEditors";

export const MIN_FONT = 12;
export const MAX_FONT = 38;
const PLACEHOLDER_LIMIT = 4000;

/** Words are the whitespace-separated pieces of the trimmed text; characters are its code points. */
export function countText(text: string, unit: CounterUnit): number {
  if (unit === "characters") return [...text].length;
  const trimmed = text.trim();
  return trimmed ? trimmed.split(/\s+/).length : 0;
}

export function counterText(
  text: string,
  counter: { target: number; unit: CounterUnit },
): { label: string; over: boolean } {
  const count = countText(text, counter.unit);
  return {
    label: `${count} / ${counter.target} ${counter.unit}`,
    over: count > counter.target,
  };
}

/** A stand-in text as long as the counter target, so that a beat keeps room for the text it is meant to hold. */
export function placeholderForTarget(
  counter: { target: number; unit: CounterUnit } | undefined,
): string | undefined {
  if (!counter || counter.target <= 0) return undefined;
  const target = Math.min(counter.target, PLACEHOLDER_LIMIT);
  if (counter.unit === "words") return Array(target).fill("men").join(" ");
  return "men".repeat(Math.ceil(target / 3)).slice(0, target);
}

/** The largest size in [12, 38] (to 0.5 px) at which `fits` holds; 12 when none does. */
export function largestFittingSize(fits: (size: number) => boolean): number {
  // Bisection over half pixels: `low` always fits (or is the floor), `high` never does.
  if (fits(MAX_FONT)) return MAX_FONT;
  let low = MIN_FONT * 2;
  let high = MAX_FONT * 2;
  while (high - low > 1) {
    const middle = Math.floor((low + high) / 2);
    if (fits(middle / 2)) low = middle;
    else high = middle;
  }
  return low / 2;
}

/** The size used: the smaller of the sizes for the text and for the target's stand-in, never below 12. */
export function fittedFontSize(
  text: string,
  placeholder: string | undefined,
  fits: (text: string, size: number) => boolean,
): number {
  const forText = text
    ? largestFittingSize((size) => fits(text, size))
    : MAX_FONT;
  const forTarget = placeholder
    ? largestFittingSize((size) => fits(placeholder, size))
    : MAX_FONT;
  return Math.max(MIN_FONT, Math.min(forText, forTarget));
}
