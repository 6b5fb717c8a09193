// The universe-relative path rule the back end applies to every path it is given, mirrored for the page so
// that a path the page accepts is one the back end accepts too: blank text is the universe folder itself;
// a leading `/`, any backslash, colon or NUL, and `..` components are refused; empty and `.` components are dropped.

/** The normalised path ("" for the universe folder), or undefined when the back end would refuse it. */
export function normalizeRelativePath(text: string): string | undefined {
  if (text.trim() === "") return "";
  if (text.startsWith("/") || /[\\:\0]/.test(text)) return undefined;
  const kept: string[] = [];
  for (const component of text.split("/")) {
    if (component === "..") return undefined;
    if (component !== "" && component !== ".") kept.push(component);
  }
  return kept.join("/");
}

/** A path the back end accepts that names an item inside the universe (not the universe folder itself). */
export function isSafeRelativePath(path: string): boolean {
  const normal = normalizeRelativePath(path);
  return normal !== undefined && normal !== "";
}
