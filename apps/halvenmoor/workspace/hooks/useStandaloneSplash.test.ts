// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useStandaloneSplash } from "./useStandaloneSplash";

vi.mock("../../../suite/web/ui/platform", () => ({ isDesktopApp: () => true }));

describe("the start-up splash of the application on its own", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const advance = (ms: number) => act(async () => void (await vi.advanceTimersByTimeAsync(ms)));

  it.each([
    ["no recent universe", null],
    ["a browser-opened recent universe", "browser:Notes"],
  ])("ends 700 ms after mount without a read for %s", async (_, recent) => {
    const read = vi.fn(async () => undefined);
    const { result } = renderHook(() => useStandaloneSplash(true, recent, read));
    await advance(699);
    expect(result.current).toBe(false);
    await advance(1);
    expect(result.current).toBe(true);
    expect(read).not.toHaveBeenCalled();
  });

  it.each([
    ["a quick read waits for the 700 ms", 200, 700],
    ["a slow read ends it when it ends", 1500, 1500],
  ])("%s", async (_, readMs, doneAt) => {
    const read = vi.fn(() => new Promise<void>((resolve) => setTimeout(resolve, readMs)));
    const { result } = renderHook(() => useStandaloneSplash(true, "/u/Realm", read));
    expect(read).toHaveBeenCalledWith("/u/Realm");
    await advance(doneAt - 1);
    expect(result.current).toBe(false);
    // The timer started when the read ends has whatever remains of the 700 ms (here nothing).
    await advance(1);
    await advance(1);
    expect(result.current).toBe(true);
  });

  it("is done at once inside the suite", () => {
    const read = vi.fn(async () => undefined);
    const { result } = renderHook(() => useStandaloneSplash(false, "/u/Realm", read));
    expect(result.current).toBe(true);
    expect(read).not.toHaveBeenCalled();
  });
});
