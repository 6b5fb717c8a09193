import { describe, expect, it } from "vitest";
import type { ExportMode } from "../model/exports/exportBundle";
import { buildTwineHtml } from "../model/exports/twineExport";
import type { WriteResult } from "../storage/storySave";
import { createExportImportCallbacks } from "./exportImport";
import { sampleProject, setUpRoot } from "./testing/flowHarness";

type Answer = WriteResult | undefined;

function flows(answer: Answer, confirmAnswer = true) {
  const root = setUpRoot({ answer: confirmAnswer });
  const calls: { dialog: string; content: string; name?: string }[] = [];
  const callbacks = createExportImportCallbacks({
    store: root.store,
    commits: root.commitsApi,
    showStatus: root.showStatus,
    confirm: root.confirm,
    dialogs: {
      async exportTextDialog(content, name) {
        calls.push({ dialog: "text", content, name });
        return answer;
      },
      async exportRuntimeDialog(runtimePackage) {
        calls.push({
          dialog: "runtime",
          content: JSON.stringify(runtimePackage),
        });
        return answer;
      },
    },
  });
  return { ...root, callbacks, calls };
}

const ok = (path: string): WriteResult => ({
  ok: true,
  path,
  modifiedMs: 1,
  message: null,
});

describe("export", () => {
  it.each<[ExportMode, string, string | undefined]>([
    ["runtime", "runtime", undefined],
    ["ink", "text", "story.ink"],
    ["gameData", "text", "tarvo-game-data.json"],
    ["twine", "text", "story.twine.html"],
  ])("sends %s through the %s dialog", async (mode, dialog, name) => {
    const root = flows(ok(`/home/me/out/${name ?? "runtime-package.json"}`));
    await root.callbacks.onExport(mode);
    expect(root.calls.map((call) => [call.dialog, call.name])).toEqual([
      [dialog, name],
    ]);
    expect(root.calls[0].content.length).toBeGreaterThan(0);
    expect(root.statuses).toEqual([
      `Exported ${name ?? "runtime-package.json"}.`,
    ]);
  });

  it("ends silently when the dialog is cancelled", async () => {
    const root = flows(undefined);
    await root.callbacks.onExport("ink");
    expect(root.statuses).toEqual([]);
    expect(root.store.get().error).toBeUndefined();
  });

  it.each<[string | null, string]>([
    ["Permission denied", "Permission denied"],
    [null, "Could not export runtime package."],
  ])("shows a refused write (%j) as the error", async (message, error) => {
    const root = flows({ ok: false, path: "/x", modifiedMs: null, message });
    await root.callbacks.onExport("runtime");
    expect(root.store.get().error).toBe(error);
    expect(root.statuses).toEqual([]);
  });
});

describe("Twine import", () => {
  const html = buildTwineHtml(
    sampleProject,
    "D5C7F0C4-9E5B-4B7C-9E59-6C1F3F1E2A11",
  );

  it("adds the story as a new sequence and selects its entry event", async () => {
    const root = flows(undefined);
    await root.callbacks.onImportTwine(html, "harbor.html");
    const [commit] = root.commits;
    expect(commit.label).toBe("Imported Twine story harbor.html");
    expect(commit.project.sequences.length).toBe(
      sampleProject.sequences.length + 1,
    );
    const active = commit.project.sequences.find(
      (sequence) => sequence.id === commit.project.canvas.activeSequenceId,
    );
    expect(active?.entryEventId).toBeDefined();
    expect(commit.selection).toEqual({
      type: "node",
      id: active?.entryEventId,
    });
    expect(commit.project.canonRefs).toEqual(sampleProject.canonRefs);
  });

  it("imports nothing when declined", async () => {
    const root = flows(undefined, false);
    await root.callbacks.onImportTwine(html, "harbor.html");
    expect(root.asked).toEqual([
      "Import harbor.html as a new sequence? Your existing sequences, branches, canon, assets, and project settings will be kept.",
    ]);
    expect(root.commits).toEqual([]);
  });

  it("shows a file that is not a Twine story as the error", async () => {
    const root = flows(undefined);
    await root.callbacks.onImportTwine(
      "<html><body>no story</body></html>",
      "x.html",
    );
    expect(root.commits).toEqual([]);
    expect(root.store.get().error).toBeTruthy();
  });
});
