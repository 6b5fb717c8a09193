// The page's local and session storage, opened only here. Reads and writes never throw: storage can
// be unavailable or full, and the caller then runs on defaults.

export type KeyValueStore = Pick<Storage, "getItem" | "setItem" | "removeItem">;

export function readStored(
  store: KeyValueStore | undefined,
  key: string,
): string | null {
  try {
    return store?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeStored(
  store: KeyValueStore | undefined,
  key: string,
  value: string,
): void {
  try {
    store?.setItem(key, value);
  } catch {
    // Nothing to do: the value lives on in memory for this session.
  }
}

export function removeStored(
  store: KeyValueStore | undefined,
  key: string,
): void {
  try {
    store?.removeItem(key);
  } catch {
    // Nothing to do: the next read finds the old value, as after a reload.
  }
}

export function pageLocalStorage(): KeyValueStore | undefined {
  try {
    return typeof window === "undefined" ? undefined : window.localStorage;
  } catch {
    return undefined;
  }
}

export function pageSessionStorage(): KeyValueStore | undefined {
  try {
    return typeof window === "undefined" ? undefined : window.sessionStorage;
  } catch {
    return undefined;
  }
}
