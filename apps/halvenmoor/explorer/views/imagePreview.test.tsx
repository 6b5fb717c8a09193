// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  act,
  cleanup,
  fireEvent,
  render,
  screen,
} from "@testing-library/react";
import { getImageUrl } from "../../storage/imageLoader";
import { ImagePreviewDialog } from "./ImagePreviewDialog";

vi.mock("../../storage/imageLoader", () => ({ getImageUrl: vi.fn() }));
const load = vi.mocked(getImageUrl);

afterEach(() => {
  cleanup();
  load.mockReset();
});

const index = { rootPath: "/u/World", files: [] };

function pending() {
  let answer: (url: string | undefined) => void = () => {};
  let fail: (error: Error) => void = () => {};
  const promise = new Promise<string | undefined>((resolve, reject) => {
    answer = resolve;
    fail = reject;
  });
  return { promise, answer, fail };
}

describe("image preview", () => {
  it("shows loading, then the image; is labelled by the file name; Escape closes it", async () => {
    const request = pending();
    load.mockReturnValue(request.promise);
    const onClose = vi.fn();
    render(
      <ImagePreviewDialog index={index} path="art/map.png" onClose={onClose} />,
    );
    const dialog = screen.getByRole("dialog", {
      name: "Image preview: map.png",
    });
    expect(dialog.textContent).toContain("art/map.png");
    expect(screen.getByText("Loading image preview…")).toBeTruthy();
    expect(document.activeElement).toBe(
      screen.getByRole("button", { name: "Close image preview" }),
    );
    await act(async () => request.answer("data:image/png;base64,AA=="));
    expect(
      screen.getByRole("img", { name: "map.png" }).getAttribute("src"),
    ).toBe("data:image/png;base64,AA==");
    fireEvent.keyDown(window, { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("shows a failed load's message, and ignores an answer for a path no longer shown", async () => {
    const first = pending();
    const second = pending();
    load.mockReturnValueOnce(first.promise).mockReturnValueOnce(second.promise);
    const { rerender } = render(
      <ImagePreviewDialog index={index} path="a.png" onClose={() => {}} />,
    );
    rerender(
      <ImagePreviewDialog index={index} path="b.png" onClose={() => {}} />,
    );
    await act(async () =>
      second.fail(new Error("File is larger than 10485760 bytes.")),
    );
    await act(async () => first.answer("data:image/png;base64,old"));
    expect(screen.queryByRole("img")).toBeNull();
    expect(
      screen.getByText("File is larger than 10485760 bytes."),
    ).toBeTruthy();
  });
});
