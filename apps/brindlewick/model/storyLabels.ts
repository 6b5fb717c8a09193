/** Labels of the opened universe that the story editor's chrome and panels share. */
import { projectFileName } from "./ids";
import type { StoryProject } from "./project";

/** The parts of an opened universe these labels read. */
export interface LabelledWorkspace {
  readonly universeProfile?: { readonly name?: string };
  readonly universePath?: string;
  readonly storyPath?: string;
  readonly path?: string;
  readonly loadWarnings?: readonly string[];
}

export function storyUniverseLabel(
  project: StoryProject | undefined,
  workspace: LabelledWorkspace | undefined,
): string {
  return (
    workspace?.universeProfile?.name ||
    project?.name ||
    project?.projectId ||
    "No universe loaded"
  );
}

export function universePathLabel(
  workspace: LabelledWorkspace | undefined,
): string {
  const fallback = workspace?.path;
  const universe = workspace?.universePath ?? fallback;
  const story = workspace?.storyPath ?? fallback;
  return [universe, story]
    .map((path) => (path ? projectFileName(path) : ""))
    .filter((name) => name !== "")
    .join(" / ");
}

export function loadWarningText(
  workspace: LabelledWorkspace | undefined,
): string | undefined {
  const warnings = workspace?.loadWarnings ?? [];
  return warnings.length > 0 ? warnings.join(" ") : undefined;
}
