import type { VesketError } from "../model/vesket/parse";

/** What the root answers to a vesket apply: errors carry their line. */
export interface VesketApplyAnswer {
  readonly errors: readonly VesketError[];
  readonly warnings: readonly string[];
}

export type ApplyVesket = (
  eventId: string,
  text: string,
) => VesketApplyAnswer | Promise<VesketApplyAnswer>;
