import { describe, expect, it } from "vitest";
import {
  loadWorkspaceSettings,
  serializeWorkspaceSettings,
} from "./workspaceSettings";

describe("the workspace's settings through the notes settings store", () => {
  it("migrates a v3 object, keeps unknown keys and writes v4 without the legacy keys", () => {
    const v3 = JSON.stringify({
      theme: "dark",
      editor: { writeStructureMode: "visible", fontSize: 17 },
      plugins: { enabled: { "markdown-syntax-hiding": false, wikilinks: false } },
      keybindings: [{ commandId: "bold", shortcut: "" }],
      panelNotes: { kept: true },
    });
    const storage = {
      getItem: (key: string) => (key === "halvenmoor.settings.v3" ? v3 : null),
    };
    const settings = loadWorkspaceSettings(storage);
    expect(settings.editor.defaultMode).toBe("semi");
    expect(settings.editor.fontSize).toBe(17);
    expect(settings.theme).not.toBe("dark");
    const written = JSON.parse(serializeWorkspaceSettings(settings));
    expect(written.editor.writeStructureMode).toBeUndefined();
    expect(written.plugins.enabled["markdown-syntax-hiding"]).toBeUndefined();
    expect(written.plugins.enabled.wikilinks).toBe(false);
    expect(written.panelNotes).toEqual({ kept: true });
    expect(
      written.keybindings.find(
        (binding: { commandId: string }) => binding.commandId === "bold",
      ).shortcut,
    ).toBe("");
  });
});
