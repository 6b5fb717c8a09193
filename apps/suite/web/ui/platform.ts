import { hostBridge } from "../hostBridge";

// Desktop-only paths run only when the desktop host's bridge object is on the page.
export function isDesktopApp(): boolean {
  return hostBridge() !== undefined;
}

export function supportsDirectoryPicker(): boolean {
  return typeof window !== "undefined" && typeof (window as { showDirectoryPicker?: unknown }).showDirectoryPicker === "function";
}

export interface PlatformIdentity {
  readonly platform: string;
  readonly userAgent: string;
}

function currentPlatform(): PlatformIdentity {
  if (typeof navigator === "undefined") return { platform: "", userAgent: "" };
  return { platform: navigator.platform ?? "", userAgent: navigator.userAgent ?? "" };
}

export function isMacPlatform(identity: PlatformIdentity = currentPlatform()): boolean {
  return identity.platform.toLowerCase().includes("mac");
}

export interface PlatformFileLabels {
  readonly revealItem: string;
  readonly revealUniverse: string;
  readonly trashAction: string;
  readonly trashDone: string;
}

// Windows is tested first: its user agent can mention other systems too.
export function getPlatformFileLabels(identity: PlatformIdentity = currentPlatform()): PlatformFileLabels {
  const platform = identity.platform.toLowerCase();
  if (platform.includes("win") || identity.userAgent.toLowerCase().includes("windows")) {
    return {
      revealItem: "Reveal in Explorer",
      revealUniverse: "Reveal universe folder in Explorer",
      trashAction: "Move to Recycle Bin",
      trashDone: "Moved to Recycle Bin.",
    };
  }
  if (platform.includes("mac")) {
    return {
      revealItem: "Reveal in Finder",
      revealUniverse: "Reveal universe folder in Finder",
      trashAction: "Move to Trash",
      trashDone: "Moved to Trash.",
    };
  }
  return {
    revealItem: "Reveal in Files",
    revealUniverse: "Reveal universe folder",
    trashAction: "Move to Trash",
    trashDone: "Moved to Trash.",
  };
}
