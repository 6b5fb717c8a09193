import { describe, expect, it } from "vitest";
import { scanBrowserUniverse } from "../../storage/browserFolder";
import { MemoryFolder } from "../../storage/memoryFolder";
import { VaultWriteRefused } from "../../storage/vaultStorage";
import { CHANGED_EXTERNALLY } from "../model/saveRules";
import { saveCheckedFile } from "./universeStorage";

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
    const time = await saveCheckedFile(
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
    await saveCheckedFile({ kind: "browser", root }, "Places/b.md", "b", 5);
    expect(await textOf(root, "Places/b.md")).toBe("b");
  });

  it("refuses a file changed since it was read, with the caller's sentence, and leaves it alone", async () => {
    const root = new MemoryFolder("Realm");
    root.addFile("a.md", "changed elsewhere", 9);
    const target = { kind: "browser", root } as const;
    const refusal = saveCheckedFile(target, "a.md", "mine", 5);
    await expect(refusal).rejects.toBeInstanceOf(VaultWriteRefused);
    await expect(refusal).rejects.toThrow(CHANGED_EXTERNALLY);
    await expect(
      saveCheckedFile(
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
