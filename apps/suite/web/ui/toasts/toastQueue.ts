// The toast queue as a value: one toast on screen, the rest waiting, duplicates dropped.

export type ToastKind = "success" | "info" | "warning" | "error";

export interface Toast {
  readonly id: number;
  readonly message: string;
  readonly kind: ToastKind;
}

export interface ToastQueue {
  readonly current: Toast | null;
  readonly waiting: readonly Toast[];
  readonly nextId: number;
}

export const toastDisplayMs: Readonly<Record<ToastKind, number>> = {
  success: 3000,
  info: 3000,
  warning: 4000,
  error: 5000,
};

export const emptyToastQueue: ToastQueue = { current: null, waiting: [], nextId: 1 };

function sameToast(a: Toast | null | undefined, message: string, kind: ToastKind): boolean {
  return a != null && a.message === message && a.kind === kind;
}

export function enqueueToast(queue: ToastQueue, message: string, kind: ToastKind): ToastQueue {
  const lastWaiting = queue.waiting[queue.waiting.length - 1];
  if (sameToast(queue.current, message, kind) || sameToast(lastWaiting, message, kind)) return queue;
  const toast: Toast = { id: queue.nextId, message, kind };
  if (queue.current === null) return { current: toast, waiting: queue.waiting, nextId: queue.nextId + 1 };
  return { current: queue.current, waiting: [...queue.waiting, toast], nextId: queue.nextId + 1 };
}

// The toast on screen has had its time; the next waiting one takes its place.
export function advanceToasts(queue: ToastQueue): ToastQueue {
  const [next = null, ...rest] = queue.waiting;
  return { current: next, waiting: rest, nextId: queue.nextId };
}
