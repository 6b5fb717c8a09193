// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render } from "@testing-library/react";
import { SaveChip } from "./SaveChip";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("save chip", () => {
  it("shows Unsaved while dirty, Saved for two seconds after the same tab is written, and nothing after a switch", () => {
    vi.useFakeTimers();
    const view = render(<SaveChip path="a.md" dirty={true} />);
    expect(view.container.textContent).toBe("Unsaved");
    view.rerender(<SaveChip path="a.md" dirty={false} />);
    expect(view.container.textContent).toBe("Saved");
    act(() => {
      vi.advanceTimersByTime(1999);
    });
    expect(view.container.textContent).toBe("Saved");
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(view.container.textContent).toBe("");

    view.rerender(<SaveChip path="a.md" dirty={true} />);
    view.rerender(<SaveChip path="a.md" dirty={false} />);
    expect(view.container.textContent).toBe("Saved");
    view.rerender(<SaveChip path="b.md" dirty={false} />);
    expect(view.container.textContent).toBe("");
    view.rerender(<SaveChip path={null} dirty={false} />);
    expect(view.container.textContent).toBe("");
  });
});
