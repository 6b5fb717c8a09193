// Tests' stand-in for a universe folder.
import type { VaultFile } from "../../universe/vaultSnapshot";
import type { UtilityIo } from "./applyUtilities";

// A folder of files with times; a write with a stale expected time is refused as the host refuses it.
export function fakeFolder(
  initial: Record<string, string>,
  dirty: string[] = [],
) {
  const files = new Map(
    Object.entries(initial).map(([path, content]) => [
      path,
      { content, modifiedMs: 100 },
    ]),
  );
  let clock = 100;
  const writes: { path: string; expected: number | null }[] = [];
  const io: UtilityIo = {
    dirtyPaths: () => dirty,
    readFiles: async () =>
      [...files].map(([relativePath, file]): VaultFile => ({
        relativePath,
        absolutePath: `/u/${relativePath}`,
        content: file.content,
        binary: false,
        modifiedMs: file.modifiedMs,
      })),
    write: async (path, content, expected) => {
      writes.push({ path, expected });
      const current = files.get(path);
      if (current && expected !== null && current.modifiedMs !== expected)
        throw new Error("File changed externally. Reload before saving.");
      clock += 10;
      files.set(path, { content, modifiedMs: clock });
      return clock;
    },
  };
  const touch = (path: string, content: string) =>
    files.set(path, { content, modifiedMs: (clock += 10) });
  return { io, files, writes, touch };
}
