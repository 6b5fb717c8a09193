// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { snapshotFromFiles } from "../../model/fixtures/snapshotBuilder";
import { buildVaultIndex, type VaultIndex } from "../../model/vaultIndex";
import { addGlobalCustomField } from "../../model/propertiesCustomField";
import { worldbuildingConfig } from "../model/universeLifecycle";
import type { VaultTarget } from "../../storage/vaultStorage";
import { useUniverseServices } from "./useUniverseServices";

const writes = vi.hoisted(() => ({
  calls: [] as { path: string; text: string }[],
  answers: [] as { ok: boolean; message: string | null }[],
}));
vi.mock("../../storage/vaultStorage", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../storage/vaultStorage")>()),
  saveVaultFile: async (_target: unknown, path: string, text: string) => {
    writes.calls.push({ path, text });
    const answer = writes.answers.shift() ?? { ok: true, message: null };
    if (!answer.ok) throw new Error(answer.message ?? "refused");
    return 2;
  },
}));

function setUp(files: Record<string, string> = { "a.md": "# A\n" }) {
  const indexRef: { current: VaultIndex | null } = {
    current: buildVaultIndex(
      snapshotFromFiles({ rootPath: "/u/Realm", files, modifiedMs: 1 }),
    ),
  };
  const targetRef: { current: VaultTarget | null } = {
    current: { kind: "desktop", rootPath: "/u/Realm" },
  };
  const toasts: string[] = [];
  const failures: string[] = [];
  const { result } = renderHook(() =>
    useUniverseServices({
      indexRef,
      targetRef,
      replaceIndex: (change) => {
        if (indexRef.current) indexRef.current = change(indexRef.current);
      },
      refreshVault: async () => undefined,
      reloadVault: async () => undefined,
      fail: (message) => failures.push(message),
      showToast: (message) => toasts.push(message),
    }),
  );
  return { services: () => result.current, indexRef, toasts, failures };
}

describe("saving the universe's own files", () => {
  beforeEach(() => {
    writes.calls = [];
    writes.answers = [];
    vi.spyOn(console, "error").mockImplementation(() => undefined);
  });

  it("writes the same properties configuration once, and again after a failed write", async () => {
    const { services, indexRef, toasts } = setUp();
    const config = worldbuildingConfig();
    await act(() => services().savePropertiesConfig(config));
    await act(() => services().savePropertiesConfig(config));
    expect(writes.calls.map((call) => call.path)).toEqual([
      ".orvanel/properties.json",
    ]);
    expect(writes.calls[0].text.endsWith("}\n")).toBe(true);
    expect(toasts).toEqual(["Properties configuration saved."]);

    const changed = addGlobalCustomField(config, "sea", "text");
    writes.answers.push({
      ok: false,
      message: "File changed externally. Reload before saving.",
    });
    await expect(
      act(() => services().savePropertiesConfig(changed)),
    ).rejects.toThrow("File changed externally");
    // The index gets back what it had before the refused write.
    expect(
      indexRef.current?.propertiesConfig?.customFields.globalFields,
    ).not.toContain("sea");
    await act(() => services().savePropertiesConfig(changed));
    expect(writes.calls).toHaveLength(3);
    expect(toasts.at(-1)).toBe("Properties configuration saved.");
  });

  it("initialises a universe without a profile: the profile first, then its properties", async () => {
    const { services, toasts } = setUp();
    await act(() =>
      services().initializeUniverseProperties(worldbuildingConfig()),
    );
    expect(writes.calls.map((call) => call.path)).toEqual([
      ".orvanel/universe.json",
      ".orvanel/properties.json",
    ]);
    expect(JSON.parse(writes.calls[0].text)).toEqual({
      name: "Realm",
      icon: { type: "preset", value: "book" },
    });
    expect(toasts).toEqual([
      "Universe profile updated.",
      "Properties configuration saved.",
      "Universe properties initialized.",
    ]);
  });

  it("adds a field and says so with its key", async () => {
    const { services, toasts } = setUp();
    await act(() => services().addUniverseField("mood", true));
    expect(
      JSON.parse(writes.calls[0].text).customFields.globalFields,
    ).toContain("mood");
    expect(toasts.at(-1)).toBe('Field "mood" added to universe properties.');
  });
});
