// The Flow Map's worker: builds the map and lays it out off the window's thread.
import { serveRequests } from "../../suite/web/workers/workerLink";
import { createFlowMapEngine } from "./flowMapEngine";
import { transferables, type FlowMapRequest } from "./flowMapWire";

// Only where this runs as a worker.
declare const WorkerGlobalScope: unknown;
if (typeof WorkerGlobalScope !== "undefined") {
  const receive = createFlowMapEngine({
    later: (step) => setTimeout(step, 0),
    now: () => performance.now(),
    sliceMs: 100,
    ...(typeof OffscreenCanvas === "undefined"
      ? {}
      : { surface: new OffscreenCanvas(1, 1) }),
  });
  serveRequests<FlowMapRequest>(
    self as unknown as Parameters<typeof serveRequests>[0],
    (request, answer) =>
      receive(request, (reply, last) =>
        answer(reply, last, reply ? transferables(reply) : []),
      ),
  );
}
