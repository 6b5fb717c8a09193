import type { EventCategory } from "../../model/project";
import {
  addCustomCategory,
  canDeleteCategory,
  DEFAULT_CATEGORY_COLOR,
  deleteCategory,
  deleteCategoryTitle,
  isBuiltInCategory,
  updateCategory,
} from "../eventCategoryEditing";

export interface EventCategoriesEditorProps {
  readonly categories: readonly EventCategory[];
  readonly usedCategoryIds: ReadonlySet<string>;
  onChange(next: EventCategory[]): void;
}

export function EventCategoriesEditor({
  categories,
  usedCategoryIds,
  onChange,
}: EventCategoriesEditorProps) {
  return (
    <section className="story-settings-card event-categories-editor">
      <h3>Event categories</h3>
      <p className="settings-description">
        Project-level categories used by event nodes. Terminal categories cannot
        create outgoing transitions.
      </p>
      {categories.map((category) => {
        const used = usedCategoryIds.has(category.id);
        const terminal =
          category.id === "final"
            ? true
            : category.id === "normal"
              ? false
              : category.terminal === true;
        return (
          <div
            key={category.id}
            className="event-category-card"
            data-category={category.id}
          >
            <label>
              <span>Label</span>
              <input
                value={category.label}
                onChange={(event) =>
                  onChange(
                    updateCategory(categories, category.id, {
                      label: event.target.value,
                    }),
                  )
                }
              />
            </label>
            <label>
              <span>Color</span>
              <input
                type="color"
                value={category.color ?? DEFAULT_CATEGORY_COLOR}
                onChange={(event) =>
                  onChange(
                    updateCategory(categories, category.id, {
                      color: event.target.value,
                    }),
                  )
                }
              />
            </label>
            <label>
              <input
                type="checkbox"
                checked={terminal}
                disabled={isBuiltInCategory(category.id)}
                onChange={(event) =>
                  onChange(
                    updateCategory(categories, category.id, {
                      terminal: event.target.checked,
                    }),
                  )
                }
              />
              <span>Terminal</span>
            </label>
            <code>
              {category.id}
              {used ? " - in use" : ""}
            </code>
            <button
              type="button"
              title={deleteCategoryTitle(category.id, usedCategoryIds)}
              disabled={!canDeleteCategory(category.id, usedCategoryIds)}
              onClick={() =>
                onChange(
                  deleteCategory(categories, category.id, usedCategoryIds),
                )
              }
            >
              Delete
            </button>
          </div>
        );
      })}
      <button
        type="button"
        onClick={() => onChange(addCustomCategory(categories))}
      >
        Add Category
      </button>
    </section>
  );
}
