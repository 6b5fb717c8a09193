// The top-level folders of a universe folder, each counted as a universe with its entities.
import { compareText } from "../../universe/collation";
import { isInDataFolder } from "../../universe/notePath";
import type { VaultEntity } from "../../universe/entity";
import type { VaultFile } from "../../universe/vaultSnapshot";

export interface UniverseSummary {
  readonly name: string;
  readonly relativePath: string;
  readonly entityCount: number;
}

const firstSegment = (path: string): string => path.slice(0, path.indexOf("/"));

export function listTopLevelUniverses(
  files: readonly VaultFile[],
  directories: readonly string[],
  entities: readonly VaultEntity[],
): UniverseSummary[] {
  const names = new Set<string>();
  for (const directory of directories) {
    if (!isInDataFolder(directory))
      names.add(directory.includes("/") ? firstSegment(directory) : directory);
  }
  for (const file of files) {
    if (file.relativePath.includes("/") && !isInDataFolder(file.relativePath))
      names.add(firstSegment(file.relativePath));
  }
  const counts = new Map<string, number>();
  for (const entity of entities) {
    // Templates are entities too, but the data folder is never a universe.
    if (!entity.path.includes("/") || isInDataFolder(entity.path)) continue;
    const name = firstSegment(entity.path);
    names.add(name);
    counts.set(name, (counts.get(name) ?? 0) + 1);
  }
  return [...names]
    .sort(compareText)
    .map((name) => ({
      name,
      relativePath: name,
      entityCount: counts.get(name) ?? 0,
    }));
}
