// Where a process's resident memory is, from /proc/PID/smaps: resident KiB by kind of mapping.
import { readFileSync } from "node:fs";

// Kinds in the order they are printed; a mapping takes the first kind whose test its name passes.
const kinds = [
  ["C heap", (name) => name === "[heap]"],
  ["anonymous", (name) => name === "" || name.startsWith("[anon")],
  ["stacks", (name) => name.startsWith("[stack")],
  ["WebKit", (name) => /libwebkit2gtk/.test(name)],
  ["JavaScriptCore", (name) => /libjavascriptcoregtk/.test(name)],
  ["graphics", (name) => /libLLVM|libgallium|swrast|_dri\.so|libGL|libEGL|libgbm|libdrm|libepoxy/.test(name)],
  ["fonts", (name) => /\.(ttf|otf|ttc|pfb)$|fontconfig/.test(name)],
  ["shared memory", (name) => /^\/(memfd:|dev\/shm|SYSV)/.test(name)],
  ["other files", () => true],
];
export const mappingKinds = kinds.map(([kind]) => kind);

// { kind: resident KiB } of process `pid`.
export function residentByKind(pid) {
  const totals = Object.fromEntries(mappingKinds.map((kind) => [kind, 0]));
  let kind = null;
  for (const line of readFileSync(`/proc/${pid}/smaps`, "utf8").split("\n")) {
    // A mapping's header: address range, permissions, offset, device, inode, then its name if any.
    const header = line.match(/^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/);
    if (header) {
      const name = header[1].trim();
      kind = kinds.find(([, test]) => test(name))[0];
    } else if (kind && line.startsWith("Rss:")) {
      totals[kind] += Number(line.match(/(\d+)/)[1]);
    }
  }
  return totals;
}
