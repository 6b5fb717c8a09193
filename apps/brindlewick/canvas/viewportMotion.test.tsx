// @vitest-environment jsdom
import { act, cleanup, render } from "@testing-library/react";
import { ReactFlow, useReactFlow, type ReactFlowInstance } from "@xyflow/react";
import {
  afterEach,
  beforeAll,
  beforeEach,
  describe,
  expect,
  it,
  vi,
} from "vitest";
import { READABLE_ZOOM, REST_MS, ViewportMotion } from "./ViewportMotion";
import { stubResizeObserver } from "../../suite/web/testing/resizeObserverStub";

beforeAll(() => {
  stubResizeObserver();
});
beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const NODES = [
  { id: "a", position: { x: 0, y: 0 }, data: { label: "A" } },
  { id: "b", position: { x: 4000, y: 3000 }, data: { label: "B" } },
];

/** A real flow with the motion watcher inside, as the story canvas has it. */
function renderFlow() {
  let flow: ReactFlowInstance | undefined;
  // onInit waits for measured nodes, which jsdom never has.
  function Grab() {
    flow = useReactFlow();
    return null;
  }
  const view = render(
    <div style={{ width: 800, height: 600 }}>
      <ReactFlow defaultNodes={NODES} minZoom={0.05}>
        <Grab />
        <ViewportMotion>
          {(moving) => (moving ? <span className="moving-marker" /> : null)}
        </ViewportMotion>
      </ReactFlow>
    </div>,
  );
  const root = view.container.querySelector<HTMLElement>(".react-flow")!;
  return {
    flow: () => flow!,
    state: () => root.dataset.viewportMotion,
    moving: () => view.container.querySelector(".moving-marker") !== null,
  };
}

describe("the viewport's motion", () => {
  it.each([
    {
      name: "a viewport set from code, zoomed out",
      move: (flow: ReactFlowInstance) =>
        flow.setViewport({ x: 10, y: 20, zoom: READABLE_ZOOM / 2 }),
      state: "far",
    },
    {
      name: "a viewport set from code, readable",
      move: (flow: ReactFlowInstance) =>
        flow.setViewport({ x: 10, y: 20, zoom: READABLE_ZOOM }),
      state: "moving",
    },
    {
      name: "a centred node (locate)",
      move: (flow: ReactFlowInstance) =>
        flow.setCenter(4000, 3000, { zoom: 1 }),
      state: "moving",
    },
    {
      name: "a zoom step (the controls and the minimap's wheel)",
      move: (flow: ReactFlowInstance) => flow.zoomTo(0.1),
      state: "far",
    },
  ])(
    "$name marks the canvas until the view has been still a while",
    async ({ move, state }) => {
      const canvas = renderFlow();
      await act(async () => vi.advanceTimersByTime(REST_MS * 2));
      expect(canvas.state()).toBeUndefined();
      expect(canvas.moving()).toBe(false);

      await act(async () => {
        await move(canvas.flow());
        vi.advanceTimersByTime(0);
      });
      expect(canvas.state()).toBe(state);
      expect(canvas.moving()).toBe(true);

      // A second move before the rest keeps the canvas moving, whatever its timing.
      await act(async () => vi.advanceTimersByTime(REST_MS - 1));
      await act(async () => {
        await canvas.flow().setViewport({ x: 0, y: 0, zoom: 2 });
        vi.advanceTimersByTime(0);
      });
      expect(canvas.state()).toBe("moving");
      await act(async () => vi.advanceTimersByTime(REST_MS - 1));
      expect(canvas.moving()).toBe(true);

      await act(async () => vi.advanceTimersByTime(1));
      expect(canvas.state()).toBeUndefined();
      expect(canvas.moving()).toBe(false);
    },
  );

  it("follows the zoom across the reading threshold within one gesture", async () => {
    const canvas = renderFlow();
    await act(async () => {
      await canvas.flow().setViewport({ x: 0, y: 0, zoom: 1 });
      vi.advanceTimersByTime(0);
    });
    expect(canvas.state()).toBe("moving");
    await act(async () => {
      await canvas.flow().setViewport({ x: 0, y: 0, zoom: 0.2 });
      vi.advanceTimersByTime(0);
    });
    expect(canvas.state()).toBe("far");
  });

  it("leaves the canvas unmarked when the view is taken away mid-gesture", async () => {
    const canvas = renderFlow();
    await act(async () => {
      await canvas.flow().setViewport({ x: 0, y: 0, zoom: 0.2 });
      vi.advanceTimersByTime(0);
    });
    const root = document.querySelector<HTMLElement>(".react-flow")!;
    cleanup();
    expect(root.dataset.viewportMotion).toBeUndefined();
  });
});
