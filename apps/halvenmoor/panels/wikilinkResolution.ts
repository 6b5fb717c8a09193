// Which note a wikilink target names: the notes model's key-to-entity rule (later path wins a shared key), else
// the first note file by stem. Shared by the link panels and the Flow Map, so they agree with the editor.
import { buildLinkMap } from "../model/entities";
import { noteBaseName } from "../model/notePath";
import type { VaultIndex } from "../model/vaultIndex";
import { linkKey } from "../model/wikilinks";

export type WikilinkResolution =
  | { readonly status: "resolved"; readonly path: string }
  | { readonly status: "missing"; readonly label: string };

export type WikilinkResolver = (target: string) => WikilinkResolution;

/** A resolver over one index: keys are gathered once, as the notes model gathers them. */
export function createWikilinkResolver(
  index: Pick<VaultIndex, "entities" | "markdownFiles"> | null,
): WikilinkResolver {
  const byKey = new Map<string, string>();
  const byStem = new Map<string, string>();
  if (index) {
    for (const [key, entity] of buildLinkMap(index.entities))
      if (key !== "") byKey.set(key, entity.path);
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
