import type { Clock } from "../../model/clock";

/** A clock that always answers the same time, so stamped records can be compared whole. */
export const fixedClock =
  (time: Date): Clock =>
  () =>
    new Date(time.getTime());
