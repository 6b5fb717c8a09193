// @vitest-environment jsdom
import { act, cleanup, render } from "@testing-library/react";
import { ReactFlowProvider, useStoreApi } from "@xyflow/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CanvasGrid } from "./CanvasGrid";
import { REST_MS, ViewportMotion } from "./ViewportMotion";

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
      <ViewportMotion>
        {(moving) => (
          <CanvasGrid
            moving={moving}
            gap={24}
            lines={lines}
            dots={dots}
            dotSize={1.2}
            color="rgb(1, 2, 3)"
          />
        )}
      </ViewportMotion>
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
    step: (transform: [number, number, number]) =>
      act(() => store.current!.setState({ transform })),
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
      expect(image.includes("linear-gradient(")).toBe(lines);
      expect(image.includes("radial-gradient(")).toBe(dots);

      // Lines a few pixels apart are an even tint that stays put while the view zooms on, so the
      // pane is not repainted for them; further apart they follow the view.
      const look = () => {
        const style = moving()!.style;
        return [
          style.backgroundImage,
          style.backgroundPosition,
          style.boxShadow,
        ];
      };
      grid.step([30, 40, 0.1]);
      const tint = look();
      grid.step([36, 47, 0.106]);
      expect(look()).toEqual(tint);
      if (lines) {
        expect(moving()!.style.boxShadow).toContain("inset");
        grid.step([30, 40, 0.5]);
        const wide = look();
        grid.step([36, 47, 0.53]);
        expect(look()).not.toEqual(wide);
      }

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
