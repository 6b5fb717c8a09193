// @vitest-environment jsdom
import {
  cleanup,
  fireEvent,
  render,
  screen,
  waitFor,
} from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { snapshotFromFiles } from "../../model/fixtures/snapshotBuilder";
import { buildVaultIndex } from "../../model/vaultIndex";
import type { UniverseSettingsProps } from "../universeSettingsProps";
import { ProfileEditor } from "./ProfileEditor";
import { TagsSection } from "./TagsSection";

afterEach(cleanup);

function props(
  overrides: Partial<UniverseSettingsProps>,
): UniverseSettingsProps {
  return {
    index: buildVaultIndex(snapshotFromFiles({ files: { "a.md": "# A\n" } })),
    io: {
      dirtyPaths: () => [],
      readFiles: async () => [],
      write: async () => 1,
    },
    saveConfig: async () => true,
    refreshVault: async () => {},
    reloadVault: async () => null,
    openPath: () => {},
    displayName: "Fixture",
    showToast: vi.fn(),
    confirm: async () => true,
    prompt: async () => null,
    onClose: () => {},
    ...overrides,
  };
}

// A save that fails is told to the writer, and its button can be pressed again.
describe("universe settings saves that fail", () => {
  it.each([
    [
      "the properties",
      TagsSection,
      { saveConfig: () => Promise.reject(new Error("The disk is full.")) },
      "Save properties",
    ],
    [
      "the customization, when re-reading the universe fails",
      ProfileEditor,
      { refreshVault: () => Promise.reject(new Error("The disk is full.")) },
      "Save customization",
    ],
  ])("report %s", async (_, Section, failing, label) => {
    const given = props(failing);
    render(<Section {...given} />);
    fireEvent.click(screen.getByRole("button", { name: label }));
    await waitFor(() =>
      expect(given.showToast).toHaveBeenCalledWith(
        "The disk is full.",
        "error",
      ),
    );
    await waitFor(() =>
      expect(
        (screen.getByRole("button", { name: label }) as HTMLButtonElement)
          .disabled,
      ).toBe(false),
    );
  });
});
