// The host's version and identifier (desktop only), and the browser's reload keys outside it.
import { useEffect, useState } from "react";
import { DEFAULT_IDENTIFIER, DEVELOPMENT_VERSION, readHostInfo, type HostInfo } from "../../hostServices";

export function useHostInfo(desktop: boolean): HostInfo {
  const [host, setHost] = useState<HostInfo>({ version: DEVELOPMENT_VERSION, identifier: DEFAULT_IDENTIFIER });
  useEffect(() => {
    if (!desktop) return;
    let current = true;
    readHostInfo().then(
      (info) => {
        if (!current) return;
        setHost(info);
        window.__ORVANEL_VORNE_VERSION__ = info.version;
      },
      (error: unknown) => console.error("Could not read the host's version:", error),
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
      const reload = event.key === "F5" || ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "r");
      if (!reload) return;
      event.preventDefault();
      window.location.reload();
    };
    window.addEventListener("keydown", onKeyDown, true);
    return () => window.removeEventListener("keydown", onKeyDown, true);
  }, [desktop]);
}
