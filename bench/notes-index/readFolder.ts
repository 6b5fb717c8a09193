// A folder read into a snapshot the way the desktop host's `index_vault` reads it (Markdown, JSON and YAML as
// text, images listed without content, hidden entries left out except the data folder, files in path order),
// so that the index can be timed in Node on the universe the window benchmarks open.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import type {
  VaultFile,
  VaultReadResult,
} from "../../apps/universe/vaultSnapshot";

const textExtensions = new Set(["md", "json", "yaml"]);
const imageExtensions = new Set([
  "avif",
  "webp",
  "jpeg",
  "bmp",
  "gif",
  "jpg",
  "png",
  "svg",
]);

export function readFolderSnapshot(rootPath: string): VaultReadResult {
  const files: VaultFile[] = [];
  const directories: string[] = [];
  const walk = (folder: string, relative: string): void => {
    for (const entry of readdirSync(folder, { withFileTypes: true })) {
      const inDataFolder =
        relative === ".orvanel" || relative.startsWith(".orvanel/");
      if (
        entry.name.startsWith(".") &&
        entry.name !== ".orvanel" &&
        !inDataFolder
      )
        continue;
      const path = join(folder, entry.name);
      const relativePath =
        relative === "" ? entry.name : `${relative}/${entry.name}`;
      if (entry.isDirectory()) {
        directories.push(relativePath);
        walk(path, relativePath);
        continue;
      }
      const dot = entry.name.lastIndexOf(".");
      const extension = dot < 0 ? "" : entry.name.slice(dot + 1).toLowerCase();
      const image = imageExtensions.has(extension);
      if (!image && !textExtensions.has(extension)) continue;
      files.push({
        relativePath,
        absolutePath: path,
        content: image ? "" : readFileSync(path, "utf8"),
        binary: image,
        modifiedMs: Math.floor(statSync(path).mtimeMs),
      });
    }
  };
  walk(rootPath, "");
  const byBytes = (left: string, right: string): number =>
    left < right ? -1 : left > right ? 1 : 0;
  files.sort((left, right) => byBytes(left.relativePath, right.relativePath));
  directories.sort(byBytes);
  return { rootPath, files, directories, errors: [] };
}
