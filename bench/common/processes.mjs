// Processes of a group, read from /proc: benchmarks find the application's web process this way.
import { readdirSync, readFileSync } from "node:fs";

// [{ pid, name, rssKiB }] of the processes in process group `group`.
export function groupProcesses(group) {
  const found = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      // The name is in parentheses and may hold spaces; the fields after it are space separated.
      const name = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      if (Number(fields[2]) !== group) continue;
      found.push({ pid: Number(entry), name, rssKiB: residentKiB(Number(entry)) });
    } catch {
      // ended meanwhile
    }
  }
  return found;
}

export function residentKiB(pid) {
  const status = readFileSync(`/proc/${pid}/status`, "utf8");
  return Number(status.match(/VmRSS:\s+(\d+) kB/)[1]);
}

// The web process that shows the page: of a group's WebKit web processes, the largest.
export function pageProcess(group) {
  const web = groupProcesses(group).filter((process) => process.name.startsWith("WebKitWebProces"));
  if (web.length === 0) throw new Error("no web process found");
  return web.sort((a, b) => b.rssKiB - a.rssKiB)[0];
}
