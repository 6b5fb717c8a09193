// The shell calls that create, place and close the advisor's child web view (label "ai-advisor").
import { invoke } from "../../suite/web/hostBridge";
import type { Box } from "./advisorPlacement";

const label = "ai-advisor";

export async function createAdvisorView(url: string): Promise<void> {
  await invoke("plugin:webview|create_webview", { label, url });
}

export async function placeAdvisorView(box: Box | null): Promise<void> {
  if (!box) {
    await invoke("plugin:webview|webview_hide", { label });
    return;
  }
  await invoke("plugin:webview|set_webview_position", {
    label,
    x: box.left,
    y: box.top,
  });
  await invoke("plugin:webview|set_webview_size", {
    label,
    width: box.width,
    height: box.height,
  });
  await invoke("plugin:webview|webview_show", { label });
}

/** Closes the view if there is one; a missing view is not an error here. */
export async function closeAdvisorView(): Promise<void> {
  await invoke("plugin:webview|webview_close", { label }).catch(() => {});
}
