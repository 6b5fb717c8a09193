// What the searchable picker lists for a typed query, and the items the reference, file and image fields offer.
import Fuse from "fuse.js";
import type { VaultEntity } from "../../universe/entity";
import { isImagePath } from "../model/noteImages";

export interface PickerItem {
  readonly id: string;
  readonly label: string;
  readonly sublabel?: string;
  /** A lucide icon name, drawn by the view. */
  readonly icon?: string;
  readonly keywords?: readonly string[];
}

export type PickerSearch = (query: string) => readonly PickerItem[];

/** Built once per item list: an empty query keeps list order, anything else is a weighted fuzzy search. */
export function createPickerSearch(
  items: readonly PickerItem[],
  maxResults = 50,
): PickerSearch {
  const fuse = new Fuse(items, {
    keys: [
      { name: "label", weight: 2 },
      { name: "sublabel", weight: 0.8 },
      { name: "keywords", weight: 1 },
    ],
    threshold: 0.4,
  });
  return (query) =>
    query.trim() === ""
      ? items.slice(0, maxResults)
      : fuse.search(query.trim(), { limit: maxResults }).map((hit) => hit.item);
}

/** The "Create" row is offered for a query that names no item exactly (ignoring case). */
export function offersCreate(
  items: readonly PickerItem[],
  query: string,
): boolean {
  const wanted = query.trim().toLowerCase();
  return (
    wanted !== "" && !items.some((item) => item.label.toLowerCase() === wanted)
  );
}

/** The highlighted row after an arrow key: clamped at both ends, never wrapping. */
export function moveHighlight(
  current: number,
  step: number,
  count: number,
): number {
  if (count === 0) return 0;
  return Math.min(count - 1, Math.max(0, current + step));
}

/** Entities that can be linked: with an id and, when the property names target types, one of them. */
export function entityPickerItems(
  entities: readonly VaultEntity[],
  targetTypes: readonly string[] | undefined,
  exclude: readonly string[] = [],
): PickerItem[] {
  const excluded = new Set(exclude);
  return entities
    .filter(
      (entity) =>
        entity.id !== "" &&
        !entity.id.startsWith("missing-id:") &&
        !excluded.has(entity.id) &&
        (!targetTypes?.length || targetTypes.includes(entity.type)),
    )
    .map((entity) => ({
      id: entity.id,
      label: entity.name || entity.id,
      sublabel: entity.type,
      icon: "link-2",
      keywords: [entity.id, entity.path, ...entity.aliases],
    }));
}

const folderOf = (path: string) => {
  const cut = path.lastIndexOf("/");
  return cut < 0 ? "/" : path.slice(0, cut);
};

/** Every file of the universe: its name, its folder ("/" at the top level), also found by its path. */
export function filePickerItems(paths: readonly string[]): PickerItem[] {
  return paths.map((path) => ({
    id: path,
    label: path.slice(path.lastIndexOf("/") + 1),
    sublabel: folderOf(path),
    icon: "file",
    keywords: [path],
  }));
}

export function imagePickerItems(paths: readonly string[]): PickerItem[] {
  return filePickerItems(paths.filter(isImagePath)).map((item) => ({
    ...item,
    icon: "image",
  }));
}

export interface ReferenceChip {
  readonly value: string;
  readonly id: string;
  readonly variantId?: string;
  readonly entity?: VaultEntity;
  /** The linked name with " @ <variant>", or the stored value when nothing matches. */
  readonly label: string;
}

/** A stored reference, "<entity id>" or "<entity id>@<variant id>", read against the vault's entities. */
export function readReference(
  value: string,
  entities: readonly VaultEntity[],
): ReferenceChip {
  const at = value.indexOf("@");
  const id = at < 0 ? value : value.slice(0, at);
  const variantId = at < 0 ? undefined : value.slice(at + 1);
  const entity = entities.find((candidate) => candidate.id === id);
  if (!entity) return { value, id, variantId, label: value };
  const variant =
    variantId === undefined
      ? undefined
      : (entity.variants?.find((item) => item.id === variantId)?.label ??
        variantId);
  return {
    value,
    id,
    variantId,
    entity,
    label: variant === undefined ? entity.name : `${entity.name} @ ${variant}`,
  };
}
