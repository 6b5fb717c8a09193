import { describe, expect, it } from "vitest";
import { placeBelowAnchor } from "./popoverPlacement";

const viewport = { width: 1000, height: 700 };
const menu = { width: 180, height: 80 };

describe("popover under its button", () => {
  it.each([
    [
      "opens 4 px below, right edges aligned",
      { right: 500, bottom: 100 },
      { left: 320, top: 104 },
    ],
    [
      "stays 8 px from the left edge",
      { right: 60, bottom: 100 },
      { left: 8, top: 104 },
    ],
    [
      "stays 8 px above the bottom edge",
      { right: 500, bottom: 690 },
      { left: 320, top: 612 },
    ],
    [
      "stays 8 px from the right edge",
      { right: 1200, bottom: 100 },
      { left: 812, top: 104 },
    ],
  ])("%s", (_, anchor, expected) => {
    expect(placeBelowAnchor(anchor, menu, viewport)).toEqual(expected);
  });
});
