// @vitest-environment jsdom
import { render, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { useStableHandlers, withStableHandlers } from "./stableHandlers";

describe("stable handlers", () => {
  it("keeps the object and its wrappers while only functions change, and calls the latest function", () => {
    const calls: string[] = [];
    const resolver = (value: string) => value;
    const { result, rerender } = renderHook(
      ({ label, data }: { label: string; data: number }) =>
        useStableHandlers(
          { data, resolver, act: (value: string) => calls.push(label + value) },
          ["resolver"],
        ),
      { initialProps: { label: "a", data: 1 } },
    );
    const first = result.current;
    rerender({ label: "b", data: 1 });
    expect(result.current).toBe(first);
    first.act("!");
    expect(calls).toEqual(["b!"]);
    expect(first.resolver).toBe(resolver);

    rerender({ label: "c", data: 2 });
    expect(result.current).not.toBe(first);
    expect(result.current.data).toBe(2);
    expect(result.current.act).toBe(first.act);
  });

  it("redraws the wrapped component only when a value that is not a function changes", () => {
    let draws = 0;
    const Panel = withStableHandlers(
      ({ text, onPick }: { text: string; onPick(): void }) => {
        draws += 1;
        return <button onClick={onPick}>{text}</button>;
      },
    );
    const picked: string[] = [];
    const { rerender, getByRole } = render(
      <Panel text="one" onPick={() => picked.push("first")} />,
    );
    rerender(<Panel text="one" onPick={() => picked.push("second")} />);
    expect(draws).toBe(1);
    getByRole("button").click();
    expect(picked).toEqual(["second"]);
    rerender(<Panel text="two" onPick={() => picked.push("third")} />);
    expect(draws).toBe(2);
    expect(getByRole("button").textContent).toBe("two");
  });
});
