// Editing rules of the project's event categories: built-ins stay, used ones stay, final stays terminal.
import type { EventCategory } from "../model/project";

export const DEFAULT_CATEGORY_COLOR = "#4f8cff";
const BUILT_IN_IDS: ReadonlySet<string> = new Set(["normal", "final"]);

export const isBuiltInCategory = (id: string): boolean => BUILT_IN_IDS.has(id);

/** The title of a category's delete button, which also says why it is disabled. */
export function deleteCategoryTitle(
  id: string,
  usedCategoryIds: ReadonlySet<string>,
): string {
  if (isBuiltInCategory(id)) return "Default categories cannot be deleted.";
  if (usedCategoryIds.has(id)) return "Category is used by one or more events.";
  return "Delete category";
}

export const canDeleteCategory = (
  id: string,
  usedCategoryIds: ReadonlySet<string>,
): boolean => !isBuiltInCategory(id) && !usedCategoryIds.has(id);

export function nextCustomCategoryId(
  categories: readonly EventCategory[],
): string {
  const taken = new Set(categories.map((category) => category.id));
  if (!taken.has("custom")) return "custom";
  let n = 2;
  while (taken.has(`custom-${n}`)) n += 1;
  return `custom-${n}`;
}

export const addCustomCategory = (
  categories: readonly EventCategory[],
): EventCategory[] => [
  ...categories,
  {
    id: nextCustomCategoryId(categories),
    label: "Custom",
    color: DEFAULT_CATEGORY_COLOR,
  },
];

/** A patch to one category; `final` is always terminal and `normal` never. */
export function updateCategory(
  categories: readonly EventCategory[],
  id: string,
  patch: Partial<Pick<EventCategory, "label" | "color" | "terminal">>,
): EventCategory[] {
  return categories.map((category) => {
    if (category.id !== id) return category;
    const next = { ...category, ...patch };
    if (id === "final") return { ...next, terminal: true };
    if (id === "normal") return { ...next, terminal: false };
    return next;
  });
}

export function deleteCategory(
  categories: readonly EventCategory[],
  id: string,
  usedCategoryIds: ReadonlySet<string>,
): EventCategory[] {
  if (!canDeleteCategory(id, usedCategoryIds)) return [...categories];
  return categories.filter((category) => category.id !== id);
}
