// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { getSettingsTexts } from "../../i18n/settingsTexts";
import type { SuiteSettings, SuiteUpdate } from "../suiteChrome";
import { initialUpdateState } from "../update/updateState";
import { SuiteSettingsPanel } from "./SuiteSettingsPanel";
import { updateHeading, updateStatusLine, versionControlStateLine } from "./suitePanelTexts";
import { UpdateSettingsPanel } from "./UpdateSettingsPanel";

afterEach(cleanup);

function suiteUpdate(fields: Partial<SuiteUpdate> = {}): SuiteUpdate {
  return {
    ...initialUpdateState,
    appName: "Orvanel Vorne",
    currentVersion: "0.2.0",
    identifier: "org.example.vorne",
    platform: "Desktop",
    onCheck: vi.fn(),
    onInstall: vi.fn(),
    ...fields,
  };
}

describe("suite settings pages", () => {
  it.each([
    ["uninitialized", 0, "Not initialized"],
    ["conflicted", 3, "Conflicts need attention"],
    ["clean", 0, "Up to date"],
    ["dirty", 4, "4 changed file(s)"],
    ["unavailable", 0, "0 changed file(s)"],
  ])("words the version-control state %s with %i changes as %j", (state, changedFiles, line) => {
    expect(versionControlStateLine({ state, changedFiles })).toBe(line);
  });

  it.each([
    ["idle", null, "Ready to check for updates", "The updater is ready to contact the release server."],
    ["checking", null, "Checking for updates...", "The updater is ready to contact the release server."],
    ["available", null, "Version 0.3.0 is ready", "Download the signed package when you are ready. The Suite will relaunch after installation."],
    ["downloading", null, "Installing Orvanel Vorne 0.3.0...", "Keep the Suite open while the update is downloaded and verified."],
    ["up-to-date", null, "You are up to date", "No newer signed release is available for this installation."],
    ["error", "Updates are only available in the desktop app.", "Update check failed", "Updates are only available in the desktop app."],
  ] as const)("shows the %s status with its heading and line", (status, error, heading, line) => {
    const update = { status, error, availableVersion: "0.3.0" };
    const texts = getSettingsTexts("en");
    expect(updateHeading(update, texts)).toBe(heading);
    expect(updateStatusLine(update, texts)).toBe(line);
  });

  it("offers the install only when a release is available and blocks checks while busy", () => {
    const available = suiteUpdate({ status: "available", availableVersion: "0.3.0", releaseNotes: "Faster saves." });
    const { rerender } = render(<UpdateSettingsPanel update={available} locale="en" />);
    expect(screen.getByText("Faster saves.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Download and install" }));
    expect(available.onInstall).toHaveBeenCalledOnce();

    rerender(<UpdateSettingsPanel update={suiteUpdate({ status: "downloading", availableVersion: "0.3.0", progress: null })} locale="en" />);
    expect(screen.queryByRole("button", { name: "Download and install" })).toBeNull();
    expect((screen.getByRole("button", { name: "Check for updates" }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText("Preparing...")).toBeTruthy();
    expect(document.querySelector(".vorne-update-status")?.className).toContain("downloading");
  });

  it("changes the shared settings through the suite's callbacks", () => {
    const settings: SuiteSettings = {
      localePreference: "system",
      locale: "es",
      onLocalePreferenceChange: vi.fn(),
      primaryFont: "sans",
      onPrimaryFontChange: vi.fn(),
      style: "halvenmoor-light",
      onStyleChange: vi.fn(),
      onToggleStyleMode: vi.fn(),
      update: suiteUpdate(),
      versionControl: { state: "clean", branch: "main", remote: null, remoteUrl: null, changedFiles: 0, conflicts: 0, message: null, onOpen: vi.fn() },
    };
    render(<SuiteSettingsPanel settings={settings} />);
    expect(screen.getByText("Preferencias compartidas que se aplican a todas las apps de esta Suite.")).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Idioma de la interfaz"), { target: { value: "en" } });
    fireEvent.change(screen.getByLabelText("Estilo"), { target: { value: "dracula" } });
    fireEvent.change(screen.getByLabelText("Tipografía principal"), { target: { value: "serif" } });
    expect(settings.onLocalePreferenceChange).toHaveBeenCalledWith("en");
    expect(settings.onStyleChange).toHaveBeenCalledWith("dracula");
    expect(settings.onPrimaryFontChange).toHaveBeenCalledWith("serif");
    expect((screen.getByLabelText("Estilo") as HTMLSelectElement).options).toHaveLength(12);
    fireEvent.click(screen.getByRole("button", { name: "Open version control" }));
    expect(settings.versionControl.onOpen).toHaveBeenCalledOnce();
  });
});
