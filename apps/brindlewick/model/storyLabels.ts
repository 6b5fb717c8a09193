/** Texts and keys the story editor's chrome, panels and onboarding share. */
import { projectFileName } from "./ids";
import type { StoryProject } from "./project";

export type SidePanelKey =
  "outline" | "assets" | "logic" | "player" | "export" | "connect";

export const SIDE_PANEL_TITLES: Readonly<Record<SidePanelKey, string>> = {
  outline: "Stories",
  assets: "Assets",
  logic: "Logic",
  player: "Player",
  export: "Export",
  connect: "Connect",
};

/** The root appends ":" and the universe path. */
export const ONBOARDING_STORAGE_KEY = "brindlewick.onboarding.v1";
export const INTERACTION_TUTORIAL_STORAGE_KEY =
  "brindlewick.interactionTutorial.v1";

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
