// Which note a wikilink target names: the first entity by id, name, file stem or alias, else the first note file
// by stem. Shared by the link panels and the Flow Map.
import { noteBaseName } from "../model/notePath";
import type { VaultIndex } from "../model/vaultIndex";
import { linkKey } from "../model/wikilinks";

export type WikilinkResolution =
  | { readonly status: "resolved"; readonly path: string }
  | { readonly status: "missing"; readonly label: string };

export type WikilinkResolver = (target: string) => WikilinkResolution;

/** A resolver over one index: keys are gathered once, first entity (index order) wins a shared key. */
export function createWikilinkResolver(
  index: Pick<VaultIndex, "entities" | "markdownFiles"> | null,
): WikilinkResolver {
  const byKey = new Map<string, string>();
  const claim = (key: string, path: string) => {
    if (key !== "" && !byKey.has(key)) byKey.set(key, path);
  };
  const byStem = new Map<string, string>();
  if (index) {
    for (const entity of index.entities) {
      claim(linkKey(entity.id), entity.path);
      claim(linkKey(entity.name), entity.path);
      claim(linkKey(noteBaseName(entity.path)), entity.path);
      for (const alias of entity.aliases) claim(linkKey(alias), entity.path);
    }
    for (const file of index.markdownFiles) {
      const stem = linkKey(noteBaseName(file.relativePath));
      if (!byStem.has(stem)) byStem.set(stem, file.relativePath);
    }
  }
  return (target) => {
    const key = linkKey(target);
    const path = key === "" ? undefined : (byKey.get(key) ?? byStem.get(key));
    return path === undefined
      ? { status: "missing", label: target }
      : { status: "resolved", path };
  };
}

export function resolveWikilinkTarget(
  index: Pick<VaultIndex, "entities" | "markdownFiles"> | null,
  target: string,
): WikilinkResolution {
  return createWikilinkResolver(index)(target);
}
