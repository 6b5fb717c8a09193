// A wikilink target as the link panels show it: the note it opens (the workspace's one rule,
// `wikilinkTargets`), or the target itself when it names none.
import type { VaultIndex } from "../model/vaultIndex";
import { wikilinkTargets } from "../model/wikilinkTargets";

export type WikilinkResolution =
  | { readonly status: "resolved"; readonly path: string }
  | { readonly status: "missing"; readonly label: string };

export type WikilinkResolver = (target: string) => WikilinkResolution;

export function createWikilinkResolver(
  index: Pick<VaultIndex, "entities" | "markdownFiles"> | null,
): WikilinkResolver {
  const targets = wikilinkTargets(index);
  return (target) => {
    const path = targets(target);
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
