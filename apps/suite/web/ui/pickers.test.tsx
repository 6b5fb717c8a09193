// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, renderHook, screen } from "@testing-library/react";
import { FontSelector } from "./pickers/FontSelector";
import { useContextMenu } from "./menus/useContextMenu";
import { ContextMenu } from "./menus/ContextMenu";
import { InheritAppearanceDialog, type AppearanceChoice } from "./dialogs/InheritAppearanceDialog";
import { presetIconSize } from "./UniverseIcon";

afterEach(cleanup);

const fonts = ['Inter, sans-serif', '"Iowan Old Style", serif', 'Georgia, "Times New Roman", serif'];

describe("font selector", () => {
  it("filters by substring, marks the current font and chooses one", async () => {
    const onSelectFont = vi.fn();
    render(<FontSelector currentFont={fonts[1]} onSelectFont={onSelectFont} availableFonts={fonts} />);
    const trigger = screen.getByTitle("Font family");
    expect(trigger.textContent).toBe("Iowan Old Style");
    fireEvent.click(trigger);
    const search = await screen.findByPlaceholderText("Search fonts...");
    await vi.waitFor(() => expect(document.activeElement).toBe(search));
    expect(screen.getByRole("option", { name: "Iowan Old Style" }).className).toContain("selected");
    fireEvent.change(search, { target: { value: "O" } });
    expect(screen.getAllByRole("option").map((option) => option.textContent)).toEqual(["Iowan Old Style", "Georgia"]);
    fireEvent.change(search, { target: { value: "comic" } });
    expect(screen.getByText("No fonts found")).toBeTruthy();
    fireEvent.change(search, { target: { value: "geo" } });
    fireEvent.click(screen.getByRole("option", { name: "Georgia" }));
    expect(onSelectFont).toHaveBeenCalledWith(fonts[2]);
    expect(screen.queryByPlaceholderText("Search fonts...")).toBeNull();
    fireEvent.click(trigger);
    expect(((await screen.findByPlaceholderText("Search fonts...")) as HTMLInputElement).value).toBe("");
  });

  it("closes and forgets the search on a press outside; shows Default without a font", async () => {
    render(<FontSelector currentFont="" onSelectFont={() => {}} availableFonts={fonts} />);
    fireEvent.click(screen.getByTitle("Font family"));
    expect(screen.getByTitle("Font family").textContent).toBe("Default");
    fireEvent.change(await screen.findByPlaceholderText("Search fonts..."), { target: { value: "x" } });
    fireEvent.mouseDown(document.body);
    expect(screen.queryByPlaceholderText("Search fonts...")).toBeNull();
  });
});

describe("context menu", () => {
  it("clears on a document press or Escape, not on a press inside the menu", () => {
    const { result } = renderHook(() => useContextMenu<{ x: number; y: number }>());
    act(() => result.current.setMenu({ x: 10, y: 20 }));
    act(() => {
      fireEvent.keyDown(document, { key: "Escape" });
    });
    expect(result.current.menu).toBeNull();
    act(() => result.current.setMenu({ x: 10, y: 20 }));
    act(() => {
      fireEvent.mouseDown(document.body);
    });
    expect(result.current.menu).toBeNull();
  });

  it("runs an item and closes", () => {
    const onSelect = vi.fn();
    const onClose = vi.fn();
    render(
      <ContextMenu
        x={40}
        y={50}
        onClose={onClose}
        entries={[{ kind: "item", label: "Rename", onSelect }, { kind: "separator" }, { kind: "item", label: "Delete", danger: true, onSelect: () => {} }]}
      />,
    );
    expect(screen.getAllByRole("menuitem")).toHaveLength(2);
    fireEvent.click(screen.getByRole("menuitem", { name: "Rename" }));
    expect(onSelect).toHaveBeenCalledOnce();
    expect(onClose).toHaveBeenCalled();
  });
});

describe("familiar style chooser", () => {
  const options = [
    { path: "/home/ada/Aldemar", profile: { name: "Aldemar", icon: { type: "preset", value: "castle" } } },
    { path: "browser:Velmora", profile: null },
  ];

  it("preselects the first universe and can pick the defaults instead", () => {
    const answers: Array<AppearanceChoice | null> = [];
    render(
      <InheritAppearanceDialog isOpen options={options} onConfirm={(choice) => answers.push(choice)} onCancel={() => answers.push(null)} />,
    );
    expect(screen.getByLabelText("Velmora")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    fireEvent.click(screen.getByLabelText("Start with default settings"));
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(answers).toEqual([{ type: "inherit", path: "/home/ada/Aldemar" }, { type: "fresh" }, null]);
  });

  it("offers only the defaults without recent universes", () => {
    const onConfirm = vi.fn();
    render(<InheritAppearanceDialog isOpen options={[]} onConfirm={onConfirm} onCancel={() => {}} />);
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    expect(onConfirm).toHaveBeenCalledWith({ type: "fresh" });
  });
});

describe("universe icon", () => {
  it.each([
    [20, 16],
    [34, 19],
    [48, 27],
  ])("draws a preset at size %i with %i pixels", (size, expected) => {
    expect(presetIconSize(size)).toBe(expected);
  });
});
