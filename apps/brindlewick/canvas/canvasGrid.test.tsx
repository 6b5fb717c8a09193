// @vitest-environment jsdom
import { act, cleanup, render } from "@testing-library/react";
import { ReactFlowProvider, useStoreApi } from "@xyflow/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CanvasGrid, REST_MS } from "./CanvasGrid";

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

type Store = ReturnType<typeof useStoreApi>;

function renderGrid(lines: boolean, dots: boolean) {
  const store: { current?: Store } = {};
  function Grab() {
    store.current = useStoreApi();
    return null;
  }
  const view = render(
    <ReactFlowProvider>
      <Grab />
      <CanvasGrid
        gap={24}
        lines={lines}
        dots={dots}
        dotSize={1.2}
        color="rgb(1, 2, 3)"
      />
    </ReactFlowProvider>,
  );
  const viewport = { x: 30, y: 40, zoom: 0.5 };
  return {
    container: view.container,
    // What the pan and zoom handler calls when a gesture starts and ends.
    start: () =>
      act(() => {
        store.current!.setState({ transform: [30, 40, 0.5] });
        store.current!.getState().onViewportChangeStart?.(viewport);
      }),
    end: () =>
      act(() => store.current!.getState().onViewportChangeEnd?.(viewport)),
  };
}

describe("the canvas grid", () => {
  it.each([
    { lines: true, dots: true, patterns: 2, layers: 3 },
    { lines: true, dots: false, patterns: 1, layers: 2 },
    { lines: false, dots: true, patterns: 1, layers: 1 },
  ])(
    "draws patterns at rest and gradients until the view has been still a while (lines $lines, dots $dots)",
    ({ lines, dots, patterns, layers }) => {
      const grid = renderGrid(lines, dots);
      const svgs = () => grid.container.querySelectorAll("svg pattern");
      const moving = () =>
        grid.container.querySelector<HTMLElement>("div.canvas-grid");
      expect(svgs()).toHaveLength(patterns);
      expect(moving()).toBeNull();

      grid.start();
      expect(svgs()).toHaveLength(0);
      const image = moving()!.style.backgroundImage;
      expect(image.match(/gradient\(/g)).toHaveLength(layers);
      expect(image).toContain("rgb(1, 2, 3)");
      expect(moving()!.style.backgroundSize).toContain("12px");

      // A pause between two steps of one gesture keeps the gradients.
      grid.end();
      act(() => vi.advanceTimersByTime(REST_MS - 1));
      grid.start();
      act(() => vi.advanceTimersByTime(REST_MS));
      expect(moving()).not.toBeNull();

      grid.end();
      act(() => vi.advanceTimersByTime(REST_MS - 1));
      expect(moving()).not.toBeNull();
      act(() => vi.advanceTimersByTime(1));
      expect(moving()).toBeNull();
      expect(svgs()).toHaveLength(patterns);
    },
  );
});
