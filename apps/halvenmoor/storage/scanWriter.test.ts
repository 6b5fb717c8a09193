import { describe, expect, it } from "vitest";
import { scanBrowserUniverse, writeBrowserFile } from "./browserFolder";
import { MemoryFolder } from "./memoryFolder";
import { writeScanItems } from "./scanWriter";

describe("writing scan results", () => {
  it("writes unchanged notes and skips, with the reason, notes changed or removed since the scan", async () => {
    const root = new MemoryFolder("W");
    root.addFile("a.md", "old a", 5);
    root.addFile("b.md", "old b", 5);
    root.addFile("c.md", "old c", 5);
    const items = ["a.md", "b.md", "c.md"].map((path) => ({
      path,
      modifiedMs: 5,
      content: `new ${path}`,
    }));
    await writeBrowserFile(root, "b.md", "edited elsewhere");
    await root.removeEntry("c.md");
    const current = (await scanBrowserUniverse(root)).files;
    const report = await writeScanItems(
      { kind: "browser", root },
      items,
      current,
    );
    expect(report.written).toEqual(["a.md"]);
    expect(report.skipped).toEqual([
      { path: "b.md", message: "File changed since scan: b.md" },
      { path: "c.md", message: "File no longer exists: c.md" },
    ]);
    const texts = Object.fromEntries(
      (await scanBrowserUniverse(root)).files.map((file) => [
        file.relativePath,
        file.content,
      ]),
    );
    expect(texts).toEqual({ "a.md": "new a.md", "b.md": "edited elsewhere" });
  });
});
