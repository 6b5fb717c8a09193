// The host's own services as the page uses them: application information, the updater and events.
// Only this module knows how they travel, so the transport can change in one place.
import { hostBridge, type Unlisten } from "./hostBridge";

export const DEVELOPMENT_VERSION = "development";
// The host's identifier until it reports its own (a setting of the host's build).
export const DEFAULT_IDENTIFIER = "app.orvanel.vorne";

export interface AvailableUpdate {
  version: string;
  notes: string | null;
}

export interface HostInfo {
  version: string;
  identifier: string;
}

export async function readHostInfo(): Promise<HostInfo> {
  const bridge = hostBridge();
  if (!bridge) return { version: DEVELOPMENT_VERSION, identifier: DEFAULT_IDENTIFIER };
  const [version, identifier] = await Promise.all([
    bridge.invoke<string>("plugin:app|version"),
    bridge.invoke<string>("plugin:app|identifier"),
  ]);
  return { version: String(version), identifier: String(identifier) };
}

function readUpdate(answer: unknown): AvailableUpdate | null {
  if (answer === null || typeof answer !== "object") return null;
  const record = answer as Record<string, unknown>;
  if (record.available === false || typeof record.version !== "string" || record.version === "") return null;
  const notes = typeof record.notes === "string" ? record.notes : typeof record.body === "string" ? record.body : null;
  return { version: record.version, notes };
}

// The updater answers a call at once with a job id; the job's outcome arrives as events with that id.
interface HostJob {
  id: number;
}

function jobId(answer: unknown): number {
  const id = (answer as Partial<HostJob> | null)?.id;
  if (typeof id !== "number") throw new Error("The updater gave no job to follow.");
  return id;
}

// Follows one job: the listener is in place before the call, so no event can be missed; events of
// other jobs (or arriving before the id is known) are matched once the id is known.
function followHostJob<T>(
  command: string,
  args: Record<string, unknown>,
  event: string,
  onPayload: (payload: Record<string, unknown>, settle: { resolve(value: T): void; reject(error: Error): void }) => void,
): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    let id: number | null = null;
    const early: Record<string, unknown>[] = [];
    let done = false;
    const settle = {
      resolve: (value: T) => {
        done = true;
        stop();
        resolve(value);
      },
      reject: (error: Error) => {
        done = true;
        stop();
        reject(error);
      },
    };
    const handle = (payload: Record<string, unknown>) => {
      if (done) return;
      if (id === null) early.push(payload);
      else if (payload.id === id) onPayload(payload, settle);
    };
    const stop = listenToHost<Record<string, unknown>>(event, (payload) => handle(payload ?? {}));
    invokeHost(command, args).then(
      (answer) => {
        try {
          id = jobId(answer);
        } catch (error) {
          settle.reject(error as Error);
          return;
        }
        for (const payload of early.splice(0)) handle(payload);
      },
      (error: unknown) => settle.reject(error instanceof Error ? error : new Error(String(error))),
    );
  });
}

function invokeHost(command: string, args: Record<string, unknown>): Promise<unknown> {
  const bridge = hostBridge();
  if (!bridge) return Promise.reject(new Error("Updates are only available in the desktop app."));
  return bridge.invoke(command, args);
}

// The newer release, or null when this one is the newest. Outside the desktop host nothing is asked.
export async function checkForUpdate(): Promise<AvailableUpdate | null> {
  if (!hostBridge()) throw new Error("Updates are only available in the desktop app.");
  return followHostJob<AvailableUpdate | null>("plugin:updater|check", {}, "updater-check", (payload, settle) => {
    if (typeof payload.failure === "string") settle.reject(new Error(payload.failure));
    else settle.resolve(readUpdate(payload.update));
  });
}

export type DownloadEvent =
  | { event: "Started"; contentLength: number | null }
  | { event: "Progress"; chunkLength: number }
  | { event: "Finished" };

// Downloads, verifies and installs the release in place of the running program; resolves once it
// is installed (the relaunch is the caller's, so it can ask about unsaved work first).
export async function installUpdate(update: AvailableUpdate, onEvent: (event: DownloadEvent) => void = () => {}): Promise<void> {
  if (!hostBridge()) throw new Error("Updates are only available in the desktop app.");
  return followHostJob<void>("plugin:updater|download_and_install", { version: update.version }, "updater-progress", (payload, settle) => {
    switch (payload.event) {
      case "Started":
        onEvent({ event: "Started", contentLength: typeof payload.contentLength === "number" ? payload.contentLength : null });
        break;
      case "Progress":
        onEvent({ event: "Progress", chunkLength: Number(payload.chunkLength) || 0 });
        break;
      case "Finished":
        onEvent({ event: "Finished" });
        break;
      case "Installed":
        settle.resolve();
        break;
      case "Failed":
        settle.reject(new Error(typeof payload.message === "string" ? payload.message : "The update could not be installed."));
        break;
    }
  });
}

export async function restartApp(): Promise<void> {
  await hostBridge()?.invoke("plugin:process|restart", {});
}

export async function openExternalUrl(url: string): Promise<void> {
  const bridge = hostBridge();
  if (!bridge) {
    window.open(url, "_blank", "noopener,noreferrer");
    return;
  }
  await bridge.invoke("plugin:opener|open_url", { url });
}

export async function revealInFileManager(path: string): Promise<void> {
  const bridge = hostBridge();
  if (!bridge) throw new Error("Finder / Explorer is only available in the desktop app.");
  await bridge.invoke("plugin:opener|reveal_item_in_dir", { path });
}

// Listens to a host event; outside the desktop host nothing arrives. A registration that the host
// answers later is still undone when the returned function is called first.
export function listenToHost<T>(event: string, handler: (payload: T) => void): Unlisten {
  const bridge = hostBridge();
  if (!bridge) return () => {};
  const registration = bridge.listen<T>(event, handler) as Unlisten | Promise<Unlisten>;
  if (typeof registration === "function") return registration;
  let removed = false;
  let unlisten: Unlisten | undefined;
  Promise.resolve(registration).then((fn) => {
    if (removed) fn();
    else unlisten = fn;
  });
  return () => {
    removed = true;
    unlisten?.();
  };
}
