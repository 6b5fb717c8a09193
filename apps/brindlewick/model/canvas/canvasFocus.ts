/** A request to centre the canvas on one node, raised by "locate" and answered once by the canvas view. */
export interface CanvasFocusRequest {
  readonly nodeId: string;
  /** Tells one request from the next for the same node. */
  readonly serial: number;
  /** Set when the view had to move to another scope first; otherwise the zoom is kept. */
  readonly zoom?: number;
}

export const FOCUS_DURATION_MS = 220;
