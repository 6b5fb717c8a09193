// The Flow Map's worker: builds the map and lays it out off the window's thread.
import { createFlowMapEngine } from "./flowMapEngine";
import {
  transferables,
  type FlowMapReply,
  type FlowMapRequest,
} from "./flowMapWire";

interface WorkerScope {
  onmessage: ((event: MessageEvent<FlowMapRequest>) => void) | null;
  postMessage(message: FlowMapReply, transfer: Transferable[]): void;
}

const scope = globalThis as unknown as WorkerScope;
if (typeof window === "undefined" && "postMessage" in globalThis) {
  const receive = createFlowMapEngine({
    post: (reply) => scope.postMessage(reply, transferables(reply)),
    later: (step) => setTimeout(step, 0),
    now: () => performance.now(),
    sliceMs: 100,
    ...(typeof OffscreenCanvas === "undefined"
      ? {}
      : { surface: new OffscreenCanvas(1, 1) }),
  });
  scope.onmessage = (event) => receive(event.data);
}
