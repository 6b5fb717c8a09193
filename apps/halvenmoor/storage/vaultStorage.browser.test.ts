import { describe, expect, it } from "vitest";
import { scanBrowserUniverse } from "./browserFolder";
import { MemoryFolder } from "./memoryFolder";
import { saveNoteFile, saveVaultFile, VaultWriteRefused } from "./vaultStorage";
import { CHANGED_EXTERNALLY } from "../workspace/model/saveRules";
import type { DocumentTab } from "../workspace/model/documentTabs";

async function textOf(root: MemoryFolder, path: string) {
  const files = (await scanBrowserUniverse(root)).files;
  return files.find((file) => file.relativePath === path)?.content;
}

describe("a checked write into a browser-opened folder", () => {
  it.each([
    ["the time recorded at the last read", 5],
    ["no recorded time", null],
  ])("writes over a file with %s", async (_case, expected) => {
    const root = new MemoryFolder("Realm");
    root.addFile("a.md", "old", 5);
    const time = await saveVaultFile(
      { kind: "browser", root },
      "a.md",
      "new",
      expected,
    );
    expect(await textOf(root, "a.md")).toBe("new");
    expect(time).toBeGreaterThan(5);
  });

  it("creates a file that is not there yet, whatever time was recorded", async () => {
    const root = new MemoryFolder("Realm");
    await saveVaultFile({ kind: "browser", root }, "Places/b.md", "b", 5);
    expect(await textOf(root, "Places/b.md")).toBe("b");
  });

  it("refuses a file changed since it was read, with the caller's sentence, and leaves it alone", async () => {
    const root = new MemoryFolder("Realm");
    root.addFile("a.md", "changed elsewhere", 9);
    const target = { kind: "browser", root } as const;
    const refusal = saveVaultFile(target, "a.md", "mine", 5);
    await expect(refusal).rejects.toBeInstanceOf(VaultWriteRefused);
    await expect(refusal).rejects.toThrow(CHANGED_EXTERNALLY);
    await expect(
      saveVaultFile(
        target,
        "a.md",
        "mine",
        5,
        "Could not save.",
        "Metadata changed.",
      ),
    ).rejects.toThrow("Metadata changed.");
    expect(await textOf(root, "a.md")).toBe("changed elsewhere");
  });
});

describe("a note's save into a browser-opened folder", () => {
  const tab = (modifiedMs: number | null) =>
    ({ path: "a.md", rawMarkdown: "mine", modifiedMs }) as DocumentTab;

  it("writes the tab's text by its universe-relative path when the file is as it was read", async () => {
    const root = new MemoryFolder("Realm");
    root.addFile("a.md", "old", 5);
    const time = await saveNoteFile(
      { kind: "browser", root },
      tab(5),
      "Save failed.",
    );
    expect(await textOf(root, "a.md")).toBe("mine");
    expect(time).toBeGreaterThan(5);
  });

  it("refuses a file changed since it was read with the caller's sentence", async () => {
    const root = new MemoryFolder("Realm");
    root.addFile("a.md", "changed elsewhere", 9);
    await expect(
      saveNoteFile(
        { kind: "browser", root },
        tab(5),
        "Could not save metadata.",
        "Metadata changed.",
      ),
    ).rejects.toThrow("Metadata changed.");
    expect(await textOf(root, "a.md")).toBe("changed elsewhere");
  });
});
