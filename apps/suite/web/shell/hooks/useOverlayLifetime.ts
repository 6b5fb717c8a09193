// Ends the intro or transition: its set time after its application is ready, at the latest after
// the overlay limit, or at once on Escape. An intro that ends remembers that it was seen.
import { useEffect, useRef } from "react";
import { useEscapeKey } from "../../ui/useEscapeKey";
import { OVERLAY_LIMIT_MS, overlayDuration, type Overlay } from "../shellState";
import { suiteKeys } from "../suiteStorage";
import { writeStored, type KeyValueStore } from "../../ui/pageStorage";

export function useOverlayLifetime(overlay: Overlay | null, store: KeyValueStore | undefined, endOverlay: () => void): void {
  const end = useRef(() => {});
  end.current = () => {
    if (overlay?.boot) writeStored(store, suiteKeys.introSeen, "true");
    endOverlay();
  };

  useEffect(() => {
    if (!overlay?.ready) return;
    const timer = window.setTimeout(() => end.current(), overlayDuration(overlay));
    return () => window.clearTimeout(timer);
  }, [overlay]);

  // Counted from the moment this overlay appeared; readiness changes do not restart it.
  const shown = overlay !== null;
  const key = overlay ? `${overlay.boot}:${overlay.readyApp}` : null;
  useEffect(() => {
    if (!shown) return;
    const timer = window.setTimeout(() => end.current(), OVERLAY_LIMIT_MS);
    return () => window.clearTimeout(timer);
  }, [shown, key]);
  useEscapeKey(() => end.current(), { active: shown, capture: true });
}
