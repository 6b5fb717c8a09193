/** What the findings control shows and offers: the summary, and which findings can be located and fixed. */
import type { StoryFinding } from "../model/storyFinding";

const plural = (count: number, word: string) =>
  `${count} ${word}${count === 1 ? "" : "s"}`;

export function findingsState(
  findings: readonly StoryFinding[],
): "error" | "warning" | "clean" {
  if (findings.some((finding) => finding.severity === "error")) return "error";
  return findings.length > 0 ? "warning" : "clean";
}

export function findingsSummary(findings: readonly StoryFinding[]): string {
  const errors = findings.filter(
    (finding) => finding.severity === "error",
  ).length;
  if (errors > 0) return plural(errors, "error");
  const warnings = findings.filter(
    (finding) => finding.severity === "warning",
  ).length;
  return warnings > 0 ? plural(warnings, "warning") : "No validation issues";
}

export const totalFindings = (count: number) =>
  `${count} total ${count === 1 ? "finding" : "findings"}`;

const FIXABLE = new Set([
  "missing_event",
  "invalid_boundary_binding",
  "invalid_transition_order",
  "orphan_script_block",
]);

/** The fix button's text, or undefined when the finding cannot be located and fixed from the canvas. */
export function findingFixLabel(finding: StoryFinding): string | undefined {
  if (!FIXABLE.has(finding.code) || (!finding.id && !finding.ref))
    return undefined;
  if (finding.code === "invalid_transition_order") return "Fix order";
  if (finding.code === "orphan_script_block") return "Delete orphan";
  return "Remove reference";
}
