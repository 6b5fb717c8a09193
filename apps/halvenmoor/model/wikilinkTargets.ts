// Which note a wikilink opens, for every view of the workspace: the editor, the link panels and the
// Flow Map resolve through here, by the rule the index itself follows for backlinks and broken-link
// findings. A key several notes share goes to the note later in snapshot (path) order; a target no
// note's keys answer to falls back to a note file of that name, then to a note's path in the universe
// ("People/alda", with or without ".md"), each again the later path when two share it.
import { addLinkKeys, type LinkKeyed } from "./entities";
import { noteBaseName } from "../../universe/notePath";
import type { VaultFile } from "../../universe/vaultSnapshot";
import { linkKey } from "../../universe/wikilinks";

/** The note path a wikilink target names, or undefined when it names none. */
export type WikilinkTargets = (target: string) => string | undefined;

export function wikilinkTargets(
  index: {
    readonly entities: readonly LinkKeyed[];
    readonly markdownFiles: readonly Pick<VaultFile, "relativePath">[];
  } | null,
): WikilinkTargets {
  const byKey = new Map<string, string>();
  const byName = new Map<string, string>();
  const byPath = new Map<string, string>();
  if (index) {
    const entityAt = new Map<string, LinkKeyed>();
    for (const entity of index.entities) entityAt.set(entity.path, entity);
    // The index keeps its note files in snapshot order; its entities are sorted by name.
    for (const file of index.markdownFiles) {
      const path = file.relativePath;
      const entity = entityAt.get(path);
      if (entity) addLinkKeys(byKey, entity, path);
      byName.set(linkKey(noteBaseName(path)), path);
      byPath.set(linkKey(path), path);
      byPath.set(linkKey(path.replace(/\.md$/i, "")), path);
    }
  }
  byKey.delete("");
  return (target) => {
    const key = linkKey(target);
    if (key === "") return undefined;
    return byKey.get(key) ?? byName.get(key) ?? byPath.get(key);
  };
}
