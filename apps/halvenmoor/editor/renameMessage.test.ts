import { describe, expect, it } from "vitest";
import { snapshotFromFiles } from "../model/fixtures/snapshotBuilder";
import { planNoteRename } from "../model/pathPlans";
import { buildVaultIndex } from "../model/vaultIndex";
import { renamedMessage } from "./useNoteEditing";

describe("the toast after renaming from the document header", () => {
  const notes = {
    "Harbor.md": "---\nid: harbor\nname: Harbor\ntype: location\n---\n",
    "Harbor/Docks.md": "---\nid: docks\nname: Docks\ntype: location\n---\n",
    "Tide.md": "---\nid: tide\nname: Tide\ntype: concept\n---\n",
  };
  const index = buildVaultIndex(snapshotFromFiles({ files: notes }));

  // The rename plan is what the workspace's rename answers with.
  it.each([
    ["Harbor.md", "Port", 'Renamed folder note and folder to "Port".'],
    ["Tide.md", "Tides", 'Renamed to "Tides".'],
    ["Harbor/Docks.md", "Quay", 'Renamed to "Quay".'],
  ] as const)("renaming %s to %s says %s", (path, name, message) => {
    const plan = planNoteRename(index, path, name, notes[path]);
    expect(renamedMessage(name, plan)).toBe(message);
  });

  it("says the plain sentence when the rename reports nothing", () => {
    expect(renamedMessage("Tides", undefined)).toBe('Renamed to "Tides".');
  });
});
