import { describe, expect, it } from "vitest";
import { initialUpdateState, installFailureMessage, installFailureSummary, updateCheckFailed, updateChecking, updatePopupVisible, type UpdateTrigger } from "./updateState";

const NOW = new Date("2026-05-01T10:00:00Z");

describe("a failed update check", () => {
  it.each<[string, UpdateTrigger, "idle" | "error"]>([
    ["No update endpoint is configured for this build.", "startup", "idle"],
    ["No update public key is configured for this build.", "startup", "idle"],
    ["No update endpoint is configured for this build.", "user", "error"],
    ["Could not reach the update server: timeout", "startup", "error"],
    ["The update server answered with status 500.", "user", "error"],
  ])("%s (%s) leaves the status %s", (error, trigger, status) => {
    const state = updateCheckFailed(updateChecking(initialUpdateState), error, NOW, trigger);
    expect(state.status).toBe(status);
    // A silent failure leaves no trace for the settings page either.
    expect(state.error).toBe(status === "error" ? error : null);
    expect(state.lastCheckedAt).toBe(status === "error" ? NOW.toISOString() : null);
  });
});

describe("a failed install", () => {
  it.each([
    ["The update download answered with status 404.", "The update could not be downloaded."],
    ["Could not download the update: Couldn't connect to server", "The update could not be downloaded."],
    ["The update's signature does not match its contents.", "The update could not be verified, so nothing was installed."],
    ["The update was signed with a different key than this build trusts.", "The update could not be verified, so nothing was installed."],
    ["Could not replace the program: Permission denied", "The update could not be installed."],
  ])("%s reads as %s, followed by the updater's text", (error, summary) => {
    expect(installFailureSummary(error)).toBe(summary);
    expect(installFailureMessage(error)).toBe(`${summary} ${error}`);
  });

  it.each([
    ["available", { hasPendingUpdate: true, dismissed: false, installFailed: false }, true],
    ["downloading", { hasPendingUpdate: true, dismissed: false, installFailed: false }, true],
    // After a failed install the notice stays, to offer another try...
    ["error", { hasPendingUpdate: true, dismissed: false, installFailed: true }, true],
    // ...but a failed check is no reason to show it, nor is a notice the user dismissed.
    ["error", { hasPendingUpdate: true, dismissed: false, installFailed: false }, false],
    ["error", { hasPendingUpdate: true, dismissed: true, installFailed: true }, false],
    ["up-to-date", { hasPendingUpdate: false, dismissed: false, installFailed: false }, false],
  ])("status %s with %o shows the notice: %s", (status, pending, visible) => {
    expect(updatePopupVisible({ status }, pending)).toBe(visible);
  });
});
