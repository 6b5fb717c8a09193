// Installing an opened universe: its active story, the state it was left in, and a clean history.
import { defaultSequenceScope } from "../model/lookups";
import { normalizeProject } from "../model/normalizeProject";
import type { CanvasScope, StoryProject } from "../model/project";
import type { StorySelection } from "../model/storySelection";
import { sessionForUniverse } from "../settings/storySession";
import type { StorySettings } from "../settings/storySettings";
import type { StoryWorkspace } from "../storage/storyWorkspace";
import { emptyHistory } from "./storyHistory";
import type { StoryRootState } from "./storyRootState";
import { layoutForUniverse, type WorkspaceLayout } from "./workspaceLayout";

function firstSelection(
  project: StoryProject,
  scope: CanvasScope | undefined,
): StorySelection | undefined {
  if (scope && scope.kind !== "dialogue") return { type: "node", id: scope.id };
  const sequenceId =
    project.canvas.activeSequenceId ??
    project.entrySequenceId ??
    project.sequences[0]?.id;
  return sequenceId ? { type: "node", id: sequenceId } : undefined;
}

export function loadStoryWorkspace(
  state: StoryRootState,
  workspace: StoryWorkspace,
  universePath: string,
  settings: Pick<StorySettings, "workspaceSessions" | "authoringDisplay">,
  now = Date.now(),
): { readonly state: StoryRootState; readonly layout: WorkspaceLayout } {
  const hasSession = Object.hasOwn(settings.workspaceSessions, universePath);
  const session = sessionForUniverse(
    settings.workspaceSessions,
    universePath,
    now,
  );
  const normalized = normalizeProject({
    ...workspace.activeProject,
    universeRootPath: universePath,
  });
  const scope =
    session.activeScope ??
    normalized.canvas.activeScope ??
    defaultSequenceScope(normalized);
  const project = scope
    ? normalizeProject({
        ...normalized,
        canvas: {
          ...normalized.canvas,
          activeScope: scope,
          ...(scope.kind === "sequence" ? { activeSequenceId: scope.id } : {}),
        },
      })
    : normalized;
  const storyPath = workspace.activeStory?.path;
  // The revision only ever rises: a save of the previous universe that ends now can never pass for one of this.
  const revision = state.revision + 1;
  const warnings = workspace.loadWarnings ?? [];
  return {
    state: {
      workspace: { ...workspace, activeProject: project },
      project,
      fileState: {
        ...(storyPath ? { path: storyPath, storyPath } : {}),
        universePath,
        dirty: false,
        ...(workspace.createdDefaultStory ? {} : { lastSavedAt: now }),
        modifiedMs: workspace.storyModifiedMs ?? null,
        ...(workspace.universeProfile
          ? { universeProfile: workspace.universeProfile }
          : {}),
      },
      selection: session.selection ?? firstSelection(project, scope),
      history: emptyHistory,
      revision,
      savedRevision: revision,
      ...(warnings.length > 0 ? { status: warnings.join(" ") } : {}),
    },
    layout: layoutForUniverse(
      settings,
      session,
      project,
      workspace.createdDefaultStory,
      hasSession,
    ),
  };
}
