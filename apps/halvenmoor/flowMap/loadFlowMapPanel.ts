// The Flow Map panel's module, loaded once: fetched ahead when the View menu opens, so that ticking the map
// does not wait for the module to load and evaluate.
let loading: Promise<typeof import("./FlowMapPanel")> | undefined;

export function loadFlowMapPanel(): Promise<typeof import("./FlowMapPanel")> {
  // A failed load is tried again the next time.
  loading ??= import("./FlowMapPanel").catch((error: unknown) => {
    loading = undefined;
    throw error;
  });
  return loading;
}
