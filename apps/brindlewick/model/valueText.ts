/** Values typed as text in the logic editors: comma-separated lists and numbers. */

/** Items split at commas, trimmed, empty ones dropped. */
export function commaList(text: string): string[] {
  return text
    .split(",")
    .map((item) => item.trim())
    .filter((item) => item !== "");
}

/** The number the text holds, else 0. */
export function numberOrZero(text: string): number {
  const number = Number(text);
  return text.trim() !== "" && Number.isFinite(number) ? number : 0;
}
