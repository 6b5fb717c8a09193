// One locale-aware comparison for every sorted list of the notes model: the platform's default collation.
const collator = new Intl.Collator();

export function compareText(left: string, right: string): number {
  return collator.compare(left, right);
}
