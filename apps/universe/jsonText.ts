/** Two-space JSON with a final newline: the form of every JSON file the suite writes into a universe. */
export function toJsonText(value: unknown): string {
  return `${JSON.stringify(value, null, 2)}\n`;
}
