// Applying or dismissing a proposal of new note text from another application.
import type { ListedCanonChangeSet } from "../../../universe/canonChangeSet";
import { positionalLineDiff } from "../../model/lineDiff";
import type { VaultFile } from "../../../universe/vaultSnapshot";

export const APPLY_CONFLICT =
  "The Canon source changed or is missing; the proposal is now conflicted.";

export type ApplyDecision =
  | { readonly kind: "conflict" }
  | { readonly kind: "apply"; readonly target: VaultFile };

/** With a base time the file's time decides; without one, the file's text must still be the base text. */
export function decideApply(
  set: ListedCanonChangeSet,
  files: readonly VaultFile[],
): ApplyDecision {
  const target = files.find((file) => file.relativePath === set.target.path);
  if (!target) return { kind: "conflict" };
  if (typeof set.base.modifiedMs === "number") {
    return set.base.modifiedMs === target.modifiedMs
      ? { kind: "apply", target }
      : { kind: "conflict" };
  }
  return target.content === set.base.content
    ? { kind: "apply", target }
    : { kind: "conflict" };
}

export interface ChangeSetDiff {
  readonly text: string;
  /** The note no longer holds the text the proposal was made from. */
  readonly baseChanged: boolean;
}

/** Always computed from base to proposed (a stored diff may not match them); a base that differs
 *  from the note's current text is shown as a conflict. */
export function changeSetDiff(
  set: ListedCanonChangeSet,
  files: readonly VaultFile[],
): ChangeSetDiff {
  const decision = decideApply(set, files);
  return {
    text: positionalLineDiff(set.base.content, set.proposed.content),
    baseChanged: decision.kind === "conflict",
  };
}

export const isActionable = (set: ListedCanonChangeSet): boolean =>
  set.status !== "applied" && set.status !== "dismissed";

/** The record written back: the patch over the set, a new `updatedAt`, without the listing fields. */
export function changeSetRecord(
  set: ListedCanonChangeSet,
  patch: Record<string, unknown>,
  now: Date,
): Record<string, unknown> {
  const {
    path: _path,
    modifiedMs: _modifiedMs,
    ...record
  } = { ...set, ...patch, updatedAt: now.toISOString() };
  return record;
}
