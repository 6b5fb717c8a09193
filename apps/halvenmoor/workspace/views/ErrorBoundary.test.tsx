// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { ErrorBoundary } from "./ErrorBoundary";

afterEach(cleanup);

describe("error boundary", () => {
  it.each(["Bad note", "Block decorations may not be specified via plugins"])(
    "shows a fallback for %j and recovers through Try again",
    (message) => {
      vi.spyOn(console, "error").mockImplementation(() => {});
      let broken = true;
      const Child = () => {
        if (broken) throw new Error(message);
        return <p>Workspace</p>;
      };
      const onReset = vi.fn(() => {
        broken = false;
      });
      render(
        <ErrorBoundary onReset={onReset}>
          <Child />
        </ErrorBoundary>,
      );
      expect(screen.getByRole("alert").textContent).toContain(
        "Something went wrong",
      );
      expect(screen.getByRole("alert").textContent).toContain(message);
      fireEvent.click(screen.getByRole("button", { name: "Try again" }));
      expect(onReset).toHaveBeenCalledOnce();
      expect(screen.getByText("Workspace")).toBeTruthy();
    },
  );
});
