import { describe, expect, it } from "vitest";
import { getPlatformFileLabels } from "./platform";

describe("platform file labels", () => {
  it.each([
    ["Win32", "Mozilla/5.0 (Windows NT 10.0)", "Reveal in Explorer", "Moved to Recycle Bin."],
    ["", "Mozilla/5.0 (Windows NT 10.0)", "Reveal in Explorer", "Moved to Recycle Bin."],
    ["MacIntel", "Mozilla/5.0 (Macintosh; Intel Mac OS X)", "Reveal in Finder", "Moved to Trash."],
    ["Linux x86_64", "Mozilla/5.0 (X11; Linux x86_64)", "Reveal in Files", "Moved to Trash."],
  ])("platform %j / %j reveals with %s", (platform, userAgent, revealItem, trashDone) => {
    const labels = getPlatformFileLabels({ platform, userAgent });
    expect(labels.revealItem).toBe(revealItem);
    expect(labels.trashDone).toBe(trashDone);
  });
});
