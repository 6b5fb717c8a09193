// How often and how lately each file was opened, per universe; ranks the switcher's results.

export interface FileAccessStat {
  readonly path: string;
  readonly count: number;
  readonly lastAccessed: number;
}

const DAY_MS = 24 * 60 * 60 * 1000;
const MAX_TRACKED = 100;
const MAX_AGE_DAYS = 30;

export function recordAccess(
  stats: readonly FileAccessStat[],
  path: string,
  now: number,
): FileAccessStat[] {
  const existing = stats.some((stat) => stat.path === path);
  const touched = existing
    ? stats.map((stat) =>
        stat.path === path
          ? { path, count: stat.count + 1, lastAccessed: now }
          : stat,
      )
    : [...stats, { path, count: 1, lastAccessed: now }];
  const fresh = touched.filter(
    (stat) => now - stat.lastAccessed < MAX_AGE_DAYS * DAY_MS,
  );
  if (fresh.length <= MAX_TRACKED) return fresh;
  return [...fresh]
    .sort((a, b) => b.count - a.count || b.lastAccessed - a.lastAccessed)
    .slice(0, MAX_TRACKED);
}

export function frecencyScore(
  stats: readonly FileAccessStat[],
  path: string,
  now: number = Date.now(),
): number {
  const entry = stats.find((stat) => stat.path === path);
  if (!entry) return 0;
  const largest = Math.max(...stats.map((stat) => stat.count));
  const ageDays = (now - entry.lastAccessed) / DAY_MS;
  return (
    0.7 * (entry.count / largest) +
    0.3 * Math.max(0, 1 - ageDays / MAX_AGE_DAYS)
  );
}

export function readStoredAccessStats(value: unknown): FileAccessStat[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((raw): FileAccessStat[] => {
    if (typeof raw !== "object" || raw === null) return [];
    const { path, count, lastAccessed } = raw as Record<string, unknown>;
    return typeof path === "string" &&
      typeof count === "number" &&
      typeof lastAccessed === "number"
      ? [{ path, count, lastAccessed }]
      : [];
  });
}
