// The hosted feedback form's address: the form's base address with "/new" and the context of the
// report as query parameters, in a fixed order.

export interface FeedbackContext {
  appId: string;
  /** Only the suite's own form names the host application. */
  hostApp?: string;
  version: string;
  screen: string;
  platform: string;
  now: Date;
}

export const SUITE_HOST_APP = "vorne-suite";

export function feedbackFormAddress(
  baseAddress: string,
  context: FeedbackContext,
): string {
  const base = baseAddress.replace(/\/+$/, "");
  const query = new URLSearchParams([
    ["app", context.appId || "suite"],
    ...(context.hostApp ? [["hostApp", context.hostApp]] : []),
    ["version", context.version],
    ["screen", context.screen],
    ["platform", context.platform || "unknown"],
    ["timestamp", context.now.toISOString()],
  ]);
  return `${base}/new?${query.toString()}`;
}

// A build setting: empty when this build has no feedback form.
export function feedbackFormBase(): string {
  return (import.meta.env.VITE_FEEDBACK_FORM_URL as string | undefined) ?? "";
}
