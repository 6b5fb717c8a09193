/** Proposing edits to canon notes: working-copy texts, the content hash, the line diff and the change set. */
import { systemClock } from "./clock";
import { fnv1a32Hex } from "../../universe/fnv1a";
import type { CanonChangeSet, CanonRef, CanonWorkingCopy } from "./project";
import { toIndentedJson } from "../../universe/jsonText";

export function buildWorkingCopyMarkdown(canonRef: CanonRef): string {
  const lines = [`# ${canonRef.label || canonRef.id}`, "", `> Canon source: ${canonRef.canonSourcePath || canonRef.id}`, ""];
  const preview = (canonRef.preview ?? "").trim();
  if (preview !== "") lines.push(preview);
  return `${lines.join("\n")}\n`;
}

export function buildWorkingCopyTemplate(kind: string, canonRef: CanonRef): string {
  const label = canonRef.label || canonRef.id;
  const sourcePath = canonRef.canonSourcePath ?? "";
  const asText = (lines: string[]) => lines.map((line) => `${line}\n`).join("");
  switch (kind) {
    case "ink":
      return asText([
        `# ${label}`,
        "",
        "## Ink Beat",
        "",
        "```ink",
        `=== ${canonRef.id.replace(/[^\p{L}\p{N}_]+/gu, "_")} ===`,
        label,
        "+ [Continue]",
        "  -> DONE",
        "```",
      ]);
    case "gameData":
      return asText([
        `# ${label}`,
        "",
        "## GameData Note",
        "",
        "```json",
        toIndentedJson({ canonRef: canonRef.id, source: sourcePath, tags: [] }),
        "```",
      ]);
    case "frontmatter":
      return asText([
        "---",
        `canonRef: ${canonRef.id}`,
        `canonSourcePath: ${sourcePath}`,
        "format: brindlewick-working-copy",
        "---",
        "",
        `# ${label}`,
        "",
      ]);
    default:
      return buildWorkingCopyMarkdown(canonRef);
  }
}

/** Written with all eight hex digits, as readers of change sets expect. */
export function contentHash(text: string): string {
  return `fnv1a:${fnv1a32Hex(text)}`;
}

/** Position by position, not a shortest edit: one inserted line marks every later line as changed. */
export function diffLines(base: string, proposed: string): string {
  const oldLines = base.replace(/\r\n/g, "\n").split("\n");
  const newLines = proposed.replace(/\r\n/g, "\n").split("\n");
  const out: string[] = [];
  for (let index = 0; index < Math.max(oldLines.length, newLines.length); index += 1) {
    const oldLine = oldLines[index];
    const newLine = newLines[index];
    if (oldLine === newLine) {
      out.push(` ${oldLine}`);
      continue;
    }
    if (oldLine !== undefined) out.push(`-${oldLine}`);
    if (newLine !== undefined) out.push(`+${newLine}`);
  }
  return out.join("\n");
}

export function canonChangeSetPath(id: string): string {
  const slug = id
    .replace(/[^A-Za-z0-9_-]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .toLowerCase();
  return `.orvanel/changes/${slug || "canon-change"}.json`;
}

export function buildCanonChangeSet(
  workingCopy: Pick<CanonWorkingCopy, "canonRefId" | "sourcePath" | "sourceModifiedMs" | "sourceContent" | "draftContent" | "createdAt">,
  time: Date = systemClock(),
): CanonChangeSet {
  const now = time.toISOString();
  return {
    specVersion: "0.1",
    id: `change:${workingCopy.canonRefId}:${time.getTime().toString(36)}`,
    kind: "canon-change-set",
    sourceApp: "brindlewick",
    target: { entityId: workingCopy.canonRefId, path: workingCopy.sourcePath },
    base: {
      content: workingCopy.sourceContent,
      modifiedMs: workingCopy.sourceModifiedMs,
      contentHash: contentHash(workingCopy.sourceContent),
      // A set without a text capture time is not listed by the notes workspace, so an undated copy takes the proposal time.
      capturedAt: typeof workingCopy.createdAt === "string" && workingCopy.createdAt !== "" ? workingCopy.createdAt : now,
    },
    proposed: { content: workingCopy.draftContent, diff: diffLines(workingCopy.sourceContent, workingCopy.draftContent) },
    status: "proposed",
    revision: 1,
    createdAt: now,
    updatedAt: now,
  };
}
