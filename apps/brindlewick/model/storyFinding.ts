/** A problem the story application reports about a story or the canon it reads: code, severity and sentence. */
export type FindingSeverity = "error" | "warning";

export interface StoryFinding {
  readonly code: string;
  readonly severity: FindingSeverity;
  readonly message: string;
  readonly id?: string;
  readonly ref?: string;
}
