// The desktop host's bridge as the page sees it. The host injects `window.__VORNE_IPC__` into our
// own top-level page only; in a plain browser it is absent.

export type Unlisten = () => void;

export interface VorneIpc {
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  listen<T = unknown>(event: string, handler: (payload: T) => void): Unlisten;
}

declare global {
  interface Window {
    __VORNE_IPC__?: VorneIpc;
    __ORVANEL_VORNE_HOST_APP__?: string;
    __ORVANEL_VORNE_VERSION__?: string;
  }
}

export function hostBridge(): VorneIpc | undefined {
  return typeof window === "undefined" ? undefined : window.__VORNE_IPC__;
}

export function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const bridge = hostBridge();
  if (!bridge) return Promise.reject(new Error("This feature needs the desktop application."));
  return bridge.invoke<T>(command, args);
}
