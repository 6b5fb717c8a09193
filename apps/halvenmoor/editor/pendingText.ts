// Edits an editor has not yet handed to its tab. A long note's text is copied into the tab after a
// pause in typing, not per keystroke; whatever reads a tab's text for keeps (a save, a mode switch,
// a front-matter edit, a rename, the unsaved-work check) first hands the pending edits over.

type Flush = () => void;

const pending = new Map<string, Set<Flush>>();

/** Registers the flush of one editor on `path`; the returned function removes it again. */
export function holdPendingText(path: string, flush: Flush): () => void {
  let set = pending.get(path);
  if (!set) pending.set(path, (set = new Set()));
  set.add(flush);
  return () => {
    const current = pending.get(path);
    current?.delete(flush);
    if (current?.size === 0) pending.delete(path);
  };
}

/** Hands the pending edits of `path` (of every open note without one) to their tabs, now. */
export function flushPendingText(path?: string): void {
  const sets =
    path === undefined ? [...pending.values()] : [pending.get(path) ?? []];
  for (const set of sets) for (const flush of [...set]) flush();
}
