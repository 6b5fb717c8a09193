// The same rule the back end applies to every universe-relative path it is given: no absolute path,
// no drive or root component, no backslash or colon, no parent reference. `.` components are fine.

export function isSafeRelativePath(path: string): boolean {
  if (path.trim() === "") return false;
  if (path.startsWith("/") || path.includes("\\") || path.includes(":")) return false;
  return path.split("/").every((component) => component !== "..");
}
