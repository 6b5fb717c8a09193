// Slugs: one rule with the few variants the applications name. Only ASCII letters are lower-cased and only
// ASCII letters and digits (plus a variant's extra characters) are kept, so "İstanbul" gives "stanbul" here
// exactly as in the back end's file names: the platform's Unicode lower-casing would turn "İ" into "i" and a
// combining dot, and "K" (Kelvin) into "k".

function slugKeeping(text: string, extra: string): string {
  const kept = new RegExp(`[^A-Za-z0-9${extra}]+`, "g");
  return text
    .replace(kept, "-")
    .replace(/^-+|-+$/g, "")
    .replace(/[A-Z]+/g, (letters) => letters.toLowerCase());
}

/** Note ids and file names: ASCII letters and digits; every other run becomes one `-`; may be empty. */
export function toSlug(text: string): string {
  return slugKeeping(text, "");
}

/** Story record ids keep `:` so they stay readable ("event:intro"); `_` and `-` are kept too. */
export function idSlug(text: string): string {
  return slugKeeping(text, ":_-");
}

/** Story storage file names: ids without `:`, keeping `_` and `-`. */
export function storageIdSlug(text: string): string {
  return slugKeeping(text, "_-");
}

/** The reader's route segments: as the storage slug, "entry" when nothing is left. */
export function readerSlug(text: string): string {
  return storageIdSlug(text) || "entry";
}
