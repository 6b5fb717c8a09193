// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { act } from "react";
import { bootPage, DEVELOPMENT_VERSION, HOST_APP_NAME } from "./boot";

describe("page boot", () => {
  it("sets the host globals and renders into #root", async () => {
    document.body.innerHTML = '<div id="root"></div>';
    (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
    await act(async () => bootPage(document, <p>hello</p>));
    expect(window.__ORVANEL_VORNE_HOST_APP__).toBe(HOST_APP_NAME);
    expect(window.__ORVANEL_VORNE_VERSION__).toBe(DEVELOPMENT_VERSION);
    expect(document.getElementById("root")?.textContent).toBe("hello");
  });

  it("refuses to start without a root element", () => {
    document.body.innerHTML = "";
    expect(() => bootPage(document, <p />)).toThrow("Missing React root.");
  });
});
