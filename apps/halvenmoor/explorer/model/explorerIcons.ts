// Custom explorer icons: the fixed icon set and the path-to-icon map stored in the universe.
import {
  applyPathChanges,
  type PathChange,
} from "../../workspace/model/pathChange";
import { toIndentedJson } from "../../../universe/jsonText";

export const ICON_NAMES = [
  "default",
  "bookmark",
  "box",
  "calendar",
  "checkbox",
  "database",
  "document",
  "flag",
  "folder",
  "gauge",
  "graduation",
  "grid",
  "heart",
  "key",
  "lightbulb",
  "link",
  "list",
  "lock",
  "map",
  "music",
  "package",
  "chart",
  "settings",
  "shield",
  "sparkles",
  "star",
  "tag",
  "target",
  "trash",
  "tree",
  "layers",
  "truck",
  "users",
  "zap",
  "wand",
  "sword",
  "crown",
  "skull",
  "scroll",
  "compass",
  "flame",
  "droplet",
  "wind",
  "cloud",
  "sun",
  "moon",
  "anchor",
  "ship",
  "gift",
  "gem",
  "coins",
  "eye",
  "feather",
  "pen",
  "palette",
  "trophy",
  "beaker",
  "microscope",
  "hourglass",
  "clock",
  "alert",
  "info",
  "crosshair",
  "hexagon",
  "activity",
  "aperture",
  "barcode",
  "bell",
  "briefcase",
] as const;

export type IconMap = Readonly<Record<string, string>>;

export const iconLabel = (name: string): string =>
  name.charAt(0).toUpperCase() + name.slice(1);

/** Unreadable, invalid or non-object text is an empty map. */
export function parseIconMap(text: string | null | undefined): IconMap {
  if (!text) return {};
  try {
    const value: unknown = JSON.parse(text);
    if (typeof value !== "object" || value === null || Array.isArray(value))
      return {};
    return Object.fromEntries(
      Object.entries(value).filter(
        (entry): entry is [string, string] => typeof entry[1] === "string",
      ),
    );
  } catch {
    return {};
  }
}

export const serializeIconMap = (map: IconMap): string => toIndentedJson(map);

/** The `default` icon means no entry. */
export function setIcon(map: IconMap, path: string, name: string): IconMap {
  const next: Record<string, string> = { ...map };
  delete next[path];
  if (name !== "default") next[path] = name;
  return next;
}

export function renameIconKeys(
  map: IconMap,
  changes: readonly PathChange[],
): IconMap {
  return Object.fromEntries(
    Object.entries(map).map(([path, icon]) => [
      applyPathChanges(path, changes),
      icon,
    ]),
  );
}

export function dropIconsUnder(map: IconMap, path: string): IconMap {
  return Object.fromEntries(
    Object.entries(map).filter(
      ([key]) => key !== path && !key.startsWith(`${path}/`),
    ),
  );
}
