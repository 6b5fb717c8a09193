// Coloured groups of document tabs; a path belongs to at most one group.
import { applyPathChanges, type PathChange } from "./pathChange";

export interface DocumentTabGroup {
  readonly id: string;
  readonly name: string;
  readonly color: string;
  readonly collapsed: boolean;
  readonly tabPaths: readonly string[];
}

export const tabGroupColors = [
  "#4f8cff",
  "#37a779",
  "#d18b2f",
  "#b46ad8",
  "#d85f7a",
  "#6f7d95",
] as const;

const withoutPath = (
  groups: readonly DocumentTabGroup[],
  path: string,
): DocumentTabGroup[] =>
  groups.map((group) =>
    group.tabPaths.includes(path)
      ? { ...group, tabPaths: group.tabPaths.filter((p) => p !== path) }
      : group,
  );

/** Paths without a tab and repeated paths leave their groups; empty groups disappear. */
export function pruneTabGroups(
  groups: readonly DocumentTabGroup[],
  openPaths: readonly string[],
): DocumentTabGroup[] {
  const open = new Set(openPaths);
  const seen = new Set<string>();
  const pruned: DocumentTabGroup[] = [];
  for (const group of groups) {
    const tabPaths = group.tabPaths.filter((path) => {
      if (!open.has(path) || seen.has(path)) return false;
      seen.add(path);
      return true;
    });
    if (tabPaths.length > 0)
      pruned.push(
        tabPaths.length === group.tabPaths.length
          ? group
          : { ...group, tabPaths },
      );
  }
  return pruned;
}

export function newGroupFromTab(
  groups: readonly DocumentTabGroup[],
  path: string,
  now: number,
): DocumentTabGroup[] {
  const group: DocumentTabGroup = {
    id: `doc-group-${now.toString(36)}-${groups.length + 1}`,
    name: "Group",
    color: tabGroupColors[groups.length % tabGroupColors.length],
    collapsed: false,
    tabPaths: [path],
  };
  return [...withoutPath(groups, path), group].filter(
    (candidate) => candidate.tabPaths.length > 0,
  );
}

export function addTabToGroup(
  groups: readonly DocumentTabGroup[],
  path: string,
  groupId: string,
): DocumentTabGroup[] {
  return withoutPath(groups, path)
    .map((group) =>
      group.id === groupId
        ? { ...group, collapsed: false, tabPaths: [...group.tabPaths, path] }
        : group,
    )
    .filter((group) => group.tabPaths.length > 0);
}

export function removeTabFromGroup(
  groups: readonly DocumentTabGroup[],
  path: string,
): DocumentTabGroup[] {
  return withoutPath(groups, path).filter((group) => group.tabPaths.length > 0);
}

export function renameTabGroup(
  groups: readonly DocumentTabGroup[],
  id: string,
  name: string,
): DocumentTabGroup[] {
  const trimmed = name.trim();
  if (trimmed === "") return [...groups];
  return groups.map((group) =>
    group.id === id ? { ...group, name: trimmed } : group,
  );
}

export function cycleTabGroupColor(
  groups: readonly DocumentTabGroup[],
  id: string,
): DocumentTabGroup[] {
  return groups.map((group) => {
    if (group.id !== id) return group;
    const index = tabGroupColors.indexOf(
      group.color as (typeof tabGroupColors)[number],
    );
    return {
      ...group,
      color: tabGroupColors[(index + 1) % tabGroupColors.length],
    };
  });
}

export const toggleTabGroup = (
  groups: readonly DocumentTabGroup[],
  id: string,
): DocumentTabGroup[] =>
  groups.map((group) =>
    group.id === id ? { ...group, collapsed: !group.collapsed } : group,
  );

export const ungroupTabs = (
  groups: readonly DocumentTabGroup[],
  id: string,
): DocumentTabGroup[] => groups.filter((group) => group.id !== id);

export const renameGroupPaths = (
  groups: readonly DocumentTabGroup[],
  changes: PathChange | readonly PathChange[],
): DocumentTabGroup[] =>
  groups.map((group) => ({
    ...group,
    tabPaths: group.tabPaths.map((path) => applyPathChanges(path, changes)),
  }));

export const groupOfPath = (
  groups: readonly DocumentTabGroup[],
  path: string,
): DocumentTabGroup | undefined =>
  groups.find((group) => group.tabPaths.includes(path));

export function readStoredTabGroups(value: unknown): DocumentTabGroup[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((raw): DocumentTabGroup[] => {
    if (typeof raw !== "object" || raw === null) return [];
    const record = raw as Record<string, unknown>;
    if (typeof record.id !== "string" || !Array.isArray(record.tabPaths))
      return [];
    return [
      {
        id: record.id,
        name: typeof record.name === "string" ? record.name : "Group",
        color:
          typeof record.color === "string" ? record.color : tabGroupColors[0],
        collapsed: record.collapsed === true,
        tabPaths: record.tabPaths.filter(
          (path): path is string => typeof path === "string",
        ),
      },
    ];
  });
}
