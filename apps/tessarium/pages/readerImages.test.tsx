// @vitest-environment jsdom
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { useReaderImage, type ImageState } from "../app/readerImageCache";
import { ReaderBody } from "./ReaderBody";
import { ReaderImage } from "./ReaderImage";

// Image reads answered by the test, one at a time, in any order.
let pending: Map<string, (base64: string) => void>;

beforeEach(() => {
  pending = new Map();
  window.__VORNE_IPC__ = {
    invoke: ((command: string, args: { relativePath: string }) => {
      if (command !== "read_file_base64")
        throw new Error(`Command ${command} not found`);
      return new Promise<string>((resolve) =>
        pending.set(args.relativePath, resolve),
      );
    }) as never,
    listen: (() => () => {}) as never,
  };
});
afterEach(() => {
  cleanup();
  delete window.__VORNE_IPC__;
});

async function answer(path: string, base64: string) {
  await act(async () => pending.get(path)!(base64));
}

const sources = (container: HTMLElement) =>
  Array.from(container.querySelectorAll("img")).map((image) =>
    image.getAttribute("src"),
  );

describe("late image answers", () => {
  it("an image answer that arrives after the page changed does not land on the new page", async () => {
    const view = render(
      <ReaderImage vaultPath="/u/late" path="first.png" alt="" />,
    );
    view.rerender(<ReaderImage vaultPath="/u/late" path="second.png" alt="" />);
    await answer("first.png", "AAAA");
    expect(sources(view.container)).toEqual([]);
    await answer("second.png", "BBBB");
    expect(sources(view.container)).toEqual(["data:image/png;base64,BBBB"]);
  });

  it("a page that moved on to another image never renders the previous one meanwhile", async () => {
    const rendered: ImageState[] = [];
    function Probe({ path }: { path: string }) {
      rendered.push(useReaderImage("/u/moved", path));
      return null;
    }
    const view = render(<Probe path="a.png" />);
    await answer("a.png", "AAAA");
    expect(rendered.at(-1)).toEqual({
      status: "loaded",
      url: "data:image/png;base64,AAAA",
    });
    const before = rendered.length;
    view.rerender(<Probe path="b.png" />);
    expect(rendered.slice(before)).not.toContainEqual(
      expect.objectContaining({ status: "loaded" }),
    );
    expect(rendered.at(-1)).toEqual({ status: "loading" });
  });

  it("body images of a page left before their answers keep nothing of it", async () => {
    const navigate = () => {};
    const view = render(
      <ReaderBody
        html='<p><img src="/assets/old%20map.png"></p>'
        vaultPath="/u/body"
        navigate={navigate}
      />,
    );
    const oldImage = view.container.querySelector("img")!;
    view.rerender(
      <ReaderBody
        html='<p><img src="/assets/new.png" alt="new"></p>'
        vaultPath="/u/body"
        navigate={navigate}
      />,
    );
    await answer("old map.png", "OLD");
    expect(sources(view.container)).toEqual([null]);
    expect(oldImage.getAttribute("src")).toBeNull();
    await answer("new.png", "NEW");
    expect(sources(view.container)).toEqual(["data:image/png;base64,NEW"]);
  });
});
