/** Small value helpers the editor's copy, paste and toggles share. */

/** A deep copy through JSON text: what a paste gets, with nothing shared with the copied records. */
export function cloneJson<T>(value: T): T {
  return JSON.parse(JSON.stringify(value)) as T;
}

export function withoutItem<T>(list: readonly T[], item: T): T[] {
  return list.filter((candidate) => candidate !== item);
}

export function withItem<T>(list: readonly T[], item: T): T[] {
  return list.includes(item) ? [...list] : [...list, item];
}
