// Record ids: a kind prefix and a slug; ":" is kept so ids stay readable ("event:intro").
export { idSlug } from "../../universe/slug";

/** The candidate itself when free, else the first free of candidate-2, candidate-3 ... */
export function uniqueId(candidate: string, existing: Iterable<string>): string {
  const taken = new Set(existing);
  if (!taken.has(candidate)) return candidate;
  for (let n = 2; ; n += 1) {
    const next = `${candidate}-${n}`;
    if (!taken.has(next)) return next;
  }
}

export function projectFileName(path?: string | null): string {
  if (!path) return "Untitled.brindlewick.json";
  const parts = path.split(/[/\\]/);
  return parts[parts.length - 1] || "Untitled.brindlewick.json";
}

/** Label for a record that has none: "event:old_gate" reads "Event Old Gate". */
export function humanizeId(id: string): string {
  const words = id
    .split(/[-_:]/)
    .filter((part) => part !== "")
    .map((part) => part.charAt(0).toUpperCase() + part.slice(1));
  return words.length > 0 ? words.join(" ") : id;
}
