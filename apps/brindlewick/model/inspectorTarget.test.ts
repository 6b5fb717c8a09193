import { describe, expect, it } from "vitest";
import {
  routeTabLabels,
  splitCommaList,
  storedRouteOrder,
} from "./inspectorTarget";
import type { Transition } from "./project";

describe("route order field", () => {
  it.each([
    ["1", 0],
    ["3", 2],
    ["0", 0],
    ["-4", 0],
    ["2.6", 2],
    ["", undefined],
    ["x", undefined],
  ])("%s is stored as %s", (entered, stored) => {
    expect(storedRouteOrder(entered)).toBe(stored);
  });
});

describe("route tabs and lists", () => {
  it("numbers conditional routes and calls the fallback ELSE", () => {
    const route = (mode: Transition["mode"]) => ({
      id: mode,
      from: "a",
      to: "b",
      order: 0,
      mode,
    });
    expect(
      routeTabLabels([
        route("conditional"),
        route("conditional"),
        route("fallback"),
      ]),
    ).toEqual(["IF 1", "IF 2", "ELSE"]);
  });
  it("reads comma-separated text trimmed, without empty parts", () => {
    expect(splitCommaList(" rare, , heavy ,")).toEqual(["rare", "heavy"]);
  });
});
