// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { EventCategory } from "../../model/project";
import { EventCategoriesEditor } from "./EventCategoriesEditor";

afterEach(cleanup);

const base: EventCategory[] = [
  { id: "normal", label: "Event" },
  { id: "final", label: "Final", terminal: true },
  { id: "battle", label: "Battle" },
  { id: "rest", label: "Rest" },
];

function open(categories: EventCategory[] = base, used: string[] = ["battle"]) {
  const onChange = vi.fn<(next: EventCategory[]) => void>();
  const view = render(
    <EventCategoriesEditor
      categories={categories}
      usedCategoryIds={new Set(used)}
      onChange={onChange}
    />,
  );
  const card = (id: string) =>
    view.container.querySelector(`[data-category="${id}"]`) as HTMLElement;
  return { onChange, card };
}

const deleteButton = (card: HTMLElement) =>
  [...card.querySelectorAll("button")].find(
    (button) => button.textContent === "Delete",
  ) as HTMLButtonElement;

describe("EventCategoriesEditor", () => {
  it("adds custom, then the first free custom-n", () => {
    const first = open();
    fireEvent.click(screen.getByRole("button", { name: "Add Category" }));
    expect(first.onChange.mock.lastCall?.[0].at(-1)).toEqual({
      id: "custom",
      label: "Custom",
      color: "#4f8cff",
    });
    cleanup();
    const taken = [
      ...base,
      { id: "custom", label: "Custom" },
      { id: "custom-3", label: "Custom" },
    ];
    const second = open(taken);
    fireEvent.click(screen.getByRole("button", { name: "Add Category" }));
    expect(second.onChange.mock.lastCall?.[0].at(-1)?.id).toBe("custom-2");
  });

  it.each([
    ["normal", "Default categories cannot be deleted.", true],
    ["final", "Default categories cannot be deleted.", true],
    ["battle", "Category is used by one or more events.", true],
    ["rest", "Delete category", false],
  ])("delete of %s is titled %j (disabled: %s)", (id, title, disabled) => {
    const { card } = open();
    const button = deleteButton(card(id));
    expect(button.title).toBe(title);
    expect(button.disabled).toBe(disabled);
  });

  it("marks a used category and deletes only a free one", () => {
    const { card, onChange } = open();
    expect(card("battle").textContent).toContain("battle - in use");
    expect(card("rest").textContent).not.toContain("in use");
    fireEvent.click(deleteButton(card("rest")));
    expect(onChange.mock.lastCall?.[0].map((category) => category.id)).toEqual([
      "normal",
      "final",
      "battle",
    ]);
  });

  it("keeps final terminal and normal not, with their boxes locked", () => {
    const stored: EventCategory[] = [
      { id: "normal", label: "Event", terminal: true },
      { id: "final", label: "Final", terminal: false },
    ];
    const { card, onChange } = open(stored, []);
    const box = (id: string) =>
      card(id).querySelector('input[type="checkbox"]') as HTMLInputElement;
    expect(box("final").checked).toBe(true);
    expect(box("final").disabled).toBe(true);
    expect(box("normal").checked).toBe(false);
    expect(box("normal").disabled).toBe(true);
    fireEvent.change(card("final").querySelector("input") as HTMLInputElement, {
      target: { value: "The End" },
    });
    expect(onChange.mock.lastCall?.[0][1]).toEqual({
      id: "final",
      label: "The End",
      terminal: true,
    });
  });
});
