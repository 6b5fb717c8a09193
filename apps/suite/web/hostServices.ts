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

// The newer release, or null when this one is the newest. Outside the desktop host nothing is asked.
export async function checkForUpdate(): Promise<AvailableUpdate | null> {
  const bridge = hostBridge();
  if (!bridge) throw new Error("Updates are only available in the desktop app.");
  return readUpdate(await bridge.invoke("plugin:updater|check", {}));
}

export async function installUpdate(update: AvailableUpdate): Promise<void> {
  if (!hostBridge()) throw new Error("Updates are only available in the desktop app.");
  throw new Error(`Orvanel Vorne ${update.version} cannot be installed by this build yet.`);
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
