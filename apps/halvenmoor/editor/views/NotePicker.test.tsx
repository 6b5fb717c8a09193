// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { NotePicker } from "./NotePicker";

afterEach(cleanup);

function picker() {
  const props = {
    suggestions: [{ label: "Kela", path: "people/kela.md", aliases: [] }],
    query: "",
    visual: true,
    x: 0,
    y: 0,
    highlight: 0,
    onHighlight: vi.fn(),
    onPick: vi.fn(),
    onCloseTyped: vi.fn(),
    onClose: vi.fn(),
  };
  render(<NotePicker {...props} />);
  return {
    props,
    box: screen.getByRole("searchbox", { name: "Search notes for wikilink" }),
  };
}

describe("the note picker's search box", () => {
  it.each([
    ["map.png]]", "map.png]]"],
    ["Kela]]", "Kela]]"],
  ])(
    "hands %j over as a closed link once the writer types the brackets",
    (typed, closed) => {
      const { props, box } = picker();
      fireEvent.change(box, { target: { value: typed } });
      expect(props.onCloseTyped).toHaveBeenCalledWith(closed);
      expect(props.onPick).not.toHaveBeenCalled();
    },
  );

  it("keeps searching while the link is open, and picks the highlighted note on Enter", () => {
    const { props, box } = picker();
    fireEvent.change(box, { target: { value: "Ke]" } });
    fireEvent.change(box, { target: { value: "Ke" } });
    expect(props.onCloseTyped).not.toHaveBeenCalled();
    fireEvent.keyDown(box, { key: "Enter" });
    expect(props.onPick).toHaveBeenCalledWith("Kela");
  });
});
