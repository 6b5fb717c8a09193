import { describe, expect, it } from "vitest";
import { buildVaultIndex } from "../model/vaultIndex";
import {
  copyBrowserPath,
  scanBrowserUniverse,
  writeBrowserFile,
} from "./browserFolder";
import { createDemoBrowserUniverse } from "./demoUniverse";

describe("sample universe", () => {
  it("indexes 26 notes with no broken links or references", async () => {
    const snapshot = await scanBrowserUniverse(createDemoBrowserUniverse());
    expect(snapshot.rootPath).toBe("browser:demo-universe");
    expect(snapshot.files).toHaveLength(26);
    expect(snapshot.files.every((file) => file.modifiedMs === 0)).toBe(true);
    const index = buildVaultIndex(snapshot);
    expect(index.entities).toHaveLength(26);
    expect(
      index.findings.filter((finding) => finding.severity === "error"),
    ).toEqual([]);
    expect(
      index.findings.filter((finding) =>
        ["broken_wikilink", "missing_canon_ref"].includes(finding.code),
      ),
    ).toEqual([]);
    const names = new Map(
      index.entities.map((entity) => [entity.path, entity.name]),
    );
    expect(names.get("Characters/Kellan-Or.md")).toBe("Kellan Or");
    expect(names.get("Stories/Scenes.md")).toBe("Scenes");
    expect(index.tree.map((node) => node.name)).not.toContain(
      "demo-universe.md",
    );
    expect(
      index.entities.find((entity) => entity.id === "kellan-or")?.backlinks
        .length,
    ).toBeGreaterThan(2);
  });

  it("behaves as a browser folder handle: errors, writes and times", async () => {
    const root = createDemoBrowserUniverse();
    await expect(root.getFileHandle("a/b")).rejects.toThrow(
      "Invalid file name: a/b",
    );
    await expect(root.getFileHandle("Characters")).rejects.toThrow(
      "Characters is a directory.",
    );
    await expect(root.getDirectoryHandle("demo-universe.md")).rejects.toThrow(
      "demo-universe.md is a file.",
    );
    await expect(root.getFileHandle("missing.md")).rejects.toThrow(
      "missing.md was not found.",
    );
    await expect(root.removeEntry("Characters")).rejects.toThrow(
      "Characters is not empty.",
    );
    const before = Date.now();
    expect(
      await writeBrowserFile(root, "Notes/new.md", "hello"),
    ).toBeGreaterThanOrEqual(before);
    await expect(
      copyBrowserPath(root, "Notes/new.md", "Characters", "file"),
    ).rejects.toThrow("Target path already exists: Characters");
    const text = await (
      await (await root.getDirectoryHandle("Notes")).getFileHandle("new.md")
    ).getFile();
    expect(await text.text()).toBe("hello");
  });
});
