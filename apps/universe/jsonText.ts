// The two forms of JSON text the suite writes; every writer takes one of these, so a file written by
// two applications comes out the same.

/** Two-space JSON with a final newline: the form of every JSON file the suite writes into a universe. */
export function toJsonText(value: unknown): string {
  return `${toIndentedJson(value)}\n`;
}

/** Two-space JSON without a final newline: the explorer's icons file, and JSON set inside other text. */
export function toIndentedJson(value: unknown): string {
  return JSON.stringify(value, null, 2);
}
