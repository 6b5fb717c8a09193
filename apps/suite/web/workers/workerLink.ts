// Starting a worker and talking to it by numbered requests. A request may be answered in several
// messages (a first result early, the rest as it is worked out); the last one says so. Shared by
// every part of the page that moves work off the window's thread.

/** What a worker posts for a request: one of its answers, or the sentence it failed with. */
export type WorkerAnswer =
  | { readonly id: number; readonly value: unknown; readonly last: boolean }
  | { readonly id: number; readonly error: string };

/** What the page posts: the request's number and its message. */
export interface WorkerRequest<Message = unknown> {
  readonly id: number;
  readonly message: Message;
}

export interface Answering {
  /** Each answer in order; `last` ends the request. */
  readonly onAnswer: (value: unknown, last: boolean) => void;
  /** The worker failed the request, or stopped: no answer follows. */
  readonly onError: (error: Error) => void;
}

export interface WorkerLink {
  send(
    message: unknown,
    transfer: readonly Transferable[],
    answering: Answering,
  ): void;
  close(): void;
}

/**
 * A link to the worker `create` starts; undefined where none can start (the caller then does the work
 * itself). A worker that fails outside a request, or cannot load, fails every open request.
 */
export function startWorker(create: () => Worker): WorkerLink | undefined {
  let worker: Worker;
  try {
    worker = create();
  } catch {
    return undefined;
  }
  const open = new Map<number, Answering>();
  let next = 1;
  let broken: Error | undefined;
  const failAll = (error: Error) => {
    broken = error;
    const waiting = [...open.values()];
    open.clear();
    for (const answering of waiting) answering.onError(error);
  };
  worker.onmessage = (event: MessageEvent<WorkerAnswer>) => {
    const answer = event.data;
    const answering = open.get(answer.id);
    if (!answering) return;
    if ("error" in answer) {
      open.delete(answer.id);
      answering.onError(new Error(answer.error));
      return;
    }
    if (answer.last) open.delete(answer.id);
    answering.onAnswer(answer.value, answer.last);
  };
  worker.onerror = (event) => {
    event.preventDefault();
    failAll(new Error(event.message || "The worker stopped."));
    worker.terminate();
  };
  return {
    send(message, transfer, answering) {
      if (broken) {
        answering.onError(broken);
        return;
      }
      const id = next++;
      open.set(id, answering);
      try {
        worker.postMessage({ id, message } satisfies WorkerRequest, [
          ...transfer,
        ]);
      } catch (error) {
        open.delete(id);
        answering.onError(
          error instanceof Error ? error : new Error(String(error)),
        );
      }
    },
    close() {
      failAll(new Error("The worker was closed."));
      worker.terminate();
    },
  };
}

/** What a worker's handler gets to answer one request with. */
export type Answer = (
  value: unknown,
  last: boolean,
  transfer?: readonly Transferable[],
) => void;

/** The worker's side: `handle` answers each request; a throw (or rejection) fails it with its sentence. */
export function serveRequests<Message>(
  scope: {
    onmessage: ((event: MessageEvent) => void) | null;
    postMessage(message: unknown, transfer: Transferable[]): void;
  },
  handle: (message: Message, answer: Answer) => void | Promise<void>,
): void {
  scope.onmessage = (event: MessageEvent<WorkerRequest<Message>>) => {
    const { id, message } = event.data;
    let ended = false;
    const answer: Answer = (value, last, transfer = []) => {
      if (ended) return;
      ended = last;
      scope.postMessage({ id, value, last } satisfies WorkerAnswer, [
        ...transfer,
      ]);
    };
    const fail = (error: unknown) => {
      if (ended) return;
      ended = true;
      scope.postMessage(
        {
          id,
          error: error instanceof Error ? error.message : String(error),
        } satisfies WorkerAnswer,
        [],
      );
    };
    try {
      const done = handle(message, answer);
      if (done) done.catch(fail);
    } catch (error) {
      fail(error);
    }
  };
}
