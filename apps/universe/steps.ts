// Work cut into steps: a generator whose every `yield` is a place where it may pause. Run at once it is
// the plain computation; run in tasks it lets the window draw between steps, and a promise it yields is
// awaited there (what the rest of the work needs and is still coming).

export type Steps<T> = Generator<Promise<unknown> | undefined, T, void>;

/** The result, computed at once: promises yielded are not waited for. */
export function finishSteps<T>(steps: Steps<T>): T {
  for (;;) {
    const step = steps.next();
    if (step.done) return step.value;
  }
}

/** Lets the window draw and answer events before the work goes on. */
export const nextTask = () =>
  new Promise<void>((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });

/**
 * The result, computed in tasks of about `budgetMs` each: short enough for a frame gap under 50 ms,
 * long enough that the frames drawn between tasks do not add up on a busy machine.
 */
export async function finishStepsInTasks<T>(
  steps: Steps<T>,
  budgetMs = 30,
): Promise<T> {
  let since = performance.now();
  for (;;) {
    const step = steps.next();
    if (step.done) return step.value;
    if (step.value) {
      await step.value;
      since = performance.now();
    } else if (performance.now() - since > budgetMs) {
      await nextTask();
      since = performance.now();
    }
  }
}
