// The host's version and identifier (desktop only), and the browser's reload keys outside it.
import { useEffect, useState } from "react";
import {
  DEFAULT_IDENTIFIER,
  DEVELOPMENT_VERSION,
  readHostInfo,
  type HostInfo,
} from "../../hostServices";

// Asked for once, as the page starts: the window paints its first screen before React runs
// effects, and on a machine that paints in software that holds an effect's call back for hundreds
// of milliseconds. The answer is the same for the page's whole life.
let hostInfo: Promise<HostInfo> | undefined;

export function askHostInfo(): Promise<HostInfo> {
  if (hostInfo === undefined) {
    hostInfo = readHostInfo();
    // Whoever uses the answer reports a failure; until then it is not an unhandled rejection.
    hostInfo.catch(() => {});
  }
  return hostInfo;
}

export function useHostInfo(desktop: boolean): HostInfo {
  const [host, setHost] = useState<HostInfo>({
    version: DEVELOPMENT_VERSION,
    identifier: DEFAULT_IDENTIFIER,
  });
  useEffect(() => {
    if (!desktop) return;
    let current = true;
    askHostInfo().then(
      (info) => {
        if (!current) return;
        setHost(info);
        window.__ORVANEL_VORNE_VERSION__ = info.version;
      },
      (error: unknown) =>
        console.error("Could not read the host's version:", error),
    );
    return () => {
      current = false;
    };
  }, [desktop]);
  return host;
}

// A plain browser's reload keys would also reach the page; the desktop host has its own.
export function useBrowserReloadKeys(desktop: boolean): void {
  useEffect(() => {
    if (desktop) return;
    const onKeyDown = (event: KeyboardEvent) => {
      const reload =
        event.key === "F5" ||
        ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "r");
      if (!reload) return;
      event.preventDefault();
      window.location.reload();
    };
    window.addEventListener("keydown", onKeyDown, true);
    return () => window.removeEventListener("keydown", onKeyDown, true);
  }, [desktop]);
}
