import { describe, expect, it, vi } from "vitest";
import type { MigrationPlan } from "../model/maintenanceScans";
import { createDefaultPropertiesConfig } from "../model/propertiesConfig";
import {
  applyTaxonomyPreset,
  worldbuildingPreset,
} from "../model/propertyPresets";
import { movePropertyToGroup } from "../model/propertySchemaEdits";
import {
  blockedMigrationMessage,
  migrationPreviewMessage,
  requestPropertyPathChange,
} from "./propertyMigration";
import { fakeFolder } from "./testFolder";

const current = applyTaxonomyPreset(
  createDefaultPropertiesConfig(),
  worldbuildingPreset,
);
// `rarity` leaves its group for the top level: every stored `item-details.rarity` moves to `rarity`.
const next = movePropertyToGroup(current, "item", "rarity", undefined);
const sword =
  "---\nid: sword\ntype: item\nitem-details:\n  rarity: rare\n---\n\nSharp.\n";

async function request(
  files: Record<string, string>,
  options: { dirty?: string[]; answer?: boolean } = {},
) {
  const folder = fakeFolder(files, options.dirty ?? []);
  const confirm = vi.fn(
    async (_message: string, _options: object) => options.answer ?? true,
  );
  const saved: unknown[] = [];
  const toasts: string[] = [];
  await requestPropertyPathChange(
    {
      current,
      next,
      dirtyPaths: options.dirty ?? [],
      confirm,
    },
    {
      io: folder.io,
      saveConfig: async (config) => (saved.push(config), true),
      reloadVault: async () => {},
      showToast: (message) => toasts.push(message),
    },
  );
  return { folder, confirm, saved, toasts };
}

describe("moving a property's storage path", () => {
  it("previews, then stages, saves the schema and writes the final text against the staged time", async () => {
    const run = await request({
      "sword.md": sword,
      "plain.md": "---\nid: p\n---\n",
    });
    expect(run.confirm).toHaveBeenCalledWith(
      "This move changes YAML paths in 1 note:\n\nsword.md: item-details.rarity → rarity",
      {
        title: "Preview property migration",
        confirmLabel: "Move property",
        destructive: false,
      },
    );
    expect(run.saved).toEqual([next]);
    expect(run.folder.writes).toEqual([
      { path: "sword.md", expected: 100 },
      { path: "sword.md", expected: 110 },
    ]);
    const text = run.folder.files.get("sword.md")!.content;
    expect(text).toContain("\nrarity: rare\n");
    expect(text).not.toContain("item-details");
    expect(text.endsWith("\n---\n\nSharp.\n")).toBe(true);
    expect(run.toasts).toEqual(["Property paths migrated."]);
  });

  it("writes nothing when declined or when a note is blocked by unsaved edits", async () => {
    const declined = await request({ "sword.md": sword }, { answer: false });
    expect(declined.folder.writes).toEqual([]);
    expect(declined.saved).toEqual([]);
    const blocked = await request(
      { "sword.md": sword },
      { dirty: ["sword.md"] },
    );
    expect(blocked.confirm.mock.calls[0][1]).toMatchObject({
      title: "Property migration blocked",
      confirmLabel: "OK",
    });
    expect(blocked.folder.writes).toEqual([]);
    expect(blocked.saved).toEqual([]);
  });

  it("only saves the schema when no note holds a value to move", async () => {
    const run = await request({ "plain.md": "---\nid: p\n---\n" });
    expect(run.confirm).not.toHaveBeenCalled();
    expect(run.saved).toEqual([next]);
    expect(run.folder.writes).toEqual([]);
  });
});

describe("migration texts", () => {
  const item = (path: string, status: "ready" | "dirty" = "ready") => ({
    path,
    status,
    moves: [
      {
        propertyId: "a",
        fromPath: ["a"],
        toPath: ["g", "a"],
        action: "copy" as const,
      },
      {
        propertyId: "b",
        fromPath: ["b"],
        toPath: ["g", "b"],
        action: "copy" as const,
      },
    ],
    conflicts: status === "ready" ? [] : ["a: unsaved", "edits"],
    modifiedMs: 1,
  });
  const plan = (
    count: number,
    status: "ready" | "dirty" = "ready",
  ): MigrationPlan => ({
    sourceVersion: "3.0",
    upgradedConfig: current,
    items: Array.from({ length: count }, (_, index) =>
      item(`n${index}.md`, status),
    ),
  });

  it("lists at most eight notes and marks the rest", () => {
    const lines = migrationPreviewMessage(plan(9)).split("\n");
    expect(lines[0]).toBe("This move changes YAML paths in 9 notes:");
    expect(lines[2]).toBe("n0.md: a → g.a, b → g.b");
    expect(lines).toHaveLength(2 + 8 + 1);
    expect(lines.at(-1)).toBe("…");
  });

  it("names at most four blocked notes with their conflicts", () => {
    const lines = blockedMigrationMessage(plan(6, "dirty")).split("\n");
    expect(lines.slice(0, 2)).toEqual([
      "The property cannot be moved safely yet.",
      "",
    ]);
    expect(lines.slice(2)).toEqual(
      ["n0.md", "n1.md", "n2.md", "n3.md"].map(
        (path) => `${path}: a: unsaved edits`,
      ),
    );
  });
});
