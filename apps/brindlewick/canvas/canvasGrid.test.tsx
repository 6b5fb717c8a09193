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
    start: (transform: [number, number, number] = [30, 40, 0.5]) =>
      act(() => {
        store.current!.setState({ transform });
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
          style.backgroundColor,
        ];
      };
      grid.step([30, 40, 0.1]);
      const tint = look();
      grid.step([36, 47, 0.106]);
      expect(look()).toEqual(tint);
      if (lines) {
        expect(moving()!.style.backgroundColor).toContain("rgb(1, 2, 3)");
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

  it("keeps one coat for lines that run together, at rest and through a gesture, and one tint per gesture", () => {
    const grid = renderGrid(true, true);
    const svgs = () => grid.container.querySelectorAll("svg pattern");
    const painted = () =>
      grid.container.querySelector<HTMLElement>("div.canvas-grid");
    const look = () => {
      const style = painted()!.style;
      return [style.backgroundColor, style.backgroundImage];
    };
    // The fitted view of a large story: lines 1.2 pixels apart, drawn as the coat at rest.
    grid.step([30, 40, 0.05]);
    expect(svgs()).toHaveLength(0);
    const coat = painted()!;
    const atRest = look();
    expect(atRest[0]).toBe("rgb(1, 2, 3)");

    // Starting to move and zooming in changes nothing on screen: same element, same tint.
    grid.start([30, 40, 0.05]);
    grid.step([20, 30, 0.08]);
    grid.step([10, 20, 0.12]);
    expect(painted()).toBe(coat);
    expect(look()).toEqual(atRest);

    // Lines far enough apart follow the view; back among dense lines the tint is theirs again.
    grid.step([10, 20, 0.3]);
    expect(painted()!.style.backgroundColor).toBe("transparent");
    grid.step([10, 20, 0.12]);
    expect(look()).not.toEqual(atRest);
    expect(painted()!.style.backgroundColor).toContain("rgb(1, 2, 3)");

    // At rest where the lines are apart, the patterns are back; zoomed out again, the coat.
    grid.end();
    act(() => vi.advanceTimersByTime(REST_MS));
    expect(painted()).toBeNull();
    expect(svgs()).toHaveLength(2);
    grid.step([30, 40, 0.05]);
    expect(svgs()).toHaveLength(0);
    expect(look()).toEqual(atRest);
  });
});
