// A reader's correction of one note, filed as a canon change set for the notes application to review.
// The note itself is never written here.
import { changesFolder } from "../../universe/universeFiles";
import type { ReaderEntity } from "./readerEntities";
import { toJsonText } from "../../universe/jsonText";

/** The removed lines of the source then the added lines of the draft, between their common start and end. */
export function lineDiff(source: string, draft: string): string {
  const before = source.split("\n");
  const after = draft.split("\n");
  let start = 0;
  while (
    start < before.length &&
    start < after.length &&
    before[start] === after[start]
  )
    start += 1;
  let beforeEnd = before.length;
  let afterEnd = after.length;
  while (
    beforeEnd > start &&
    afterEnd > start &&
    before[beforeEnd - 1] === after[afterEnd - 1]
  ) {
    beforeEnd -= 1;
    afterEnd -= 1;
  }
  return [
    ...before.slice(start, beforeEnd).map((line) => `-${line}`),
    ...after.slice(start, afterEnd).map((line) => `+${line}`),
  ].join("\n");
}

export function changedLineCount(source: string, draft: string): number {
  if (source === draft) return 0;
  const diff = lineDiff(source, draft);
  return diff === "" ? 0 : diff.split("\n").length;
}

export function correctionSlug(entityId: string): string {
  return entityId
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-/, "")
    .replace(/-$/, "")
    .slice(0, 48);
}

/** The ISO time made safe for a file name. */
export function correctionStamp(isoTime: string): string {
  return isoTime.replace(/[:.]/g, "-");
}

export interface CorrectionInput {
  readonly entity: Pick<
    ReaderEntity,
    "id" | "path" | "sourceContent" | "modifiedMs"
  >;
  readonly draft: string;
  readonly reason: string;
  /** "sha256:" followed by the lower-case hexadecimal digest of the source's UTF-8 bytes. */
  readonly contentHash: string;
  readonly now: Date;
}

export interface CorrectionFile {
  readonly path: string;
  readonly content: string;
}

export function buildCorrectionFile({
  entity,
  draft,
  reason,
  contentHash,
  now,
}: CorrectionInput): CorrectionFile {
  const iso = now.toISOString();
  const stamp = correctionStamp(iso);
  const slug = correctionSlug(entity.id);
  const note = reason.trim();
  const changeSet = {
    specVersion: "0.1",
    id: `change:${slug}:tessarium-${stamp}`,
    kind: "canon-change-set",
    sourceApp: "tessarium",
    target: { entityId: entity.id, path: entity.path },
    base: {
      content: entity.sourceContent,
      modifiedMs: entity.modifiedMs ?? 0,
      contentHash,
      capturedAt: iso,
    },
    proposed: { content: draft, diff: lineDiff(entity.sourceContent, draft) },
    status: "proposed",
    revision: 1,
    createdAt: iso,
    updatedAt: iso,
    ...(note === "" ? {} : { note }),
  };
  return {
    path: `${changesFolder}/${slug}-tessarium-${stamp}.json`,
    content: toJsonText(changeSet),
  };
}

export async function sha256ContentHash(text: string): Promise<string> {
  const digest = await crypto.subtle.digest(
    "SHA-256",
    new TextEncoder().encode(text),
  );
  const hex = Array.from(new Uint8Array(digest), (byte) =>
    byte.toString(16).padStart(2, "0"),
  ).join("");
  return `sha256:${hex}`;
}
