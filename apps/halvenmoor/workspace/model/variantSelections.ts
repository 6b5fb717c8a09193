// The variant each note shows, kept per universe and note path in the stored workspace session.
import type { FrontmatterData } from "../../../universe/frontMatter";
import { BASE_VARIANT, readVariants } from "../../inspector/variants";
import type { Sessions } from "./workspaceSession";

/** The variant chosen for a note; `base` when none is stored. */
export function selectedVariant(
  sessions: Sessions,
  root: string | null,
  path: string,
): string {
  return (root && sessions[root]?.variantSelections?.[path]) || BASE_VARIANT;
}

/** The sessions with a note's choice recorded; choosing `base` forgets the entry. */
export function recordVariantSelection(
  sessions: Sessions,
  root: string,
  path: string,
  variantId: string,
): Sessions {
  const session = sessions[root] ?? { rootPath: root, tabs: [] };
  const { [path]: _previous, ...others } = session.variantSelections ?? {};
  const variantSelections =
    variantId === BASE_VARIANT ? others : { ...others, [path]: variantId };
  return { ...sessions, [root]: { ...session, variantSelections } };
}

/** The variant a note really shows: a choice the note no longer defines falls back to `base`. */
export function shownVariant(data: FrontmatterData, chosen: string): string {
  return chosen !== BASE_VARIANT &&
    readVariants(data).some((variant) => variant.id === chosen)
    ? chosen
    : BASE_VARIANT;
}
