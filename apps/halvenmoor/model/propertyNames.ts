// Property ids and labels made from what the user types.

export function toKebabId(text: string): string {
  return text
    .trim()
    .replace(/([a-z])([A-Z])/g, "$1-$2")
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "");
}

export function toPropertyLabel(text: string): string {
  const spaced = text
    .replace(/[-_]+/g, " ")
    .replace(/([a-z])([A-Z])/g, "$1 $2")
    .trim();
  return spaced === "" ? "Property" : spaced.charAt(0).toUpperCase() + spaced.slice(1);
}

export function uniquePropertyId(label: string, taken: Iterable<string>): string {
  const used = new Set(taken);
  const base = toKebabId(label) || "property";
  if (!used.has(base)) return base;
  for (let n = 2; ; n += 1) if (!used.has(`${base}-${n}`)) return `${base}-${n}`;
}
