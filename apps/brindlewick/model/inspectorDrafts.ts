/** Manual inspector drafts: local explorer objects edited in a copy of the project and committed on save. */
import type { StoryProject } from "./project";
import type { StorySelection } from "./storySelection";

export interface ManualInspectorDraft {
  readonly selection: StorySelection;
  /** A whole project holding the edited object. */
  readonly project: StoryProject;
  readonly dirty: true;
}

/** Only local entities, local types and explorer properties have drafts. */
export function draftKey(selection: StorySelection): string | undefined {
  switch (selection.type) {
    case "explorerEntity":
      return `explorerEntity:${selection.id}`;
    case "explorerType":
      return selection.source === "local"
        ? `explorerType:${selection.id}:local`
        : undefined;
    case "explorerProperty":
      return `explorerProperty:${selection.id}:${selection.source ?? "local"}`;
    default:
      return undefined;
  }
}

/** The project a form shows for a selection: its draft's while one exists. */
export function draftProjectFor(
  drafts: Readonly<Record<string, ManualInspectorDraft>>,
  project: StoryProject,
  selection: StorySelection,
): StoryProject {
  const key = draftKey(selection);
  return (key ? drafts[key]?.project : undefined) ?? project;
}

export function editDraft(
  drafts: Readonly<Record<string, ManualInspectorDraft>>,
  project: StoryProject,
  selection: StorySelection,
  edit: (project: StoryProject) => StoryProject,
): Readonly<Record<string, ManualInspectorDraft>> {
  const key = draftKey(selection);
  if (!key) return drafts;
  const base = drafts[key]?.project ?? project;
  return { ...drafts, [key]: { selection, project: edit(base), dirty: true } };
}

const replaceById = <T extends { readonly id: string }>(
  list: readonly T[],
  record: T | undefined,
  id: string,
): readonly T[] => {
  if (!record) return list;
  return list.some((entry) => entry.id === id)
    ? list.map((entry) => (entry.id === id ? record : entry))
    : [...list, record];
};

/** The current project with the draft's object copied in; everything else stays as it is now. */
export function saveDraftInto(
  project: StoryProject,
  draft: ManualInspectorDraft,
): StoryProject {
  const { selection } = draft;
  const id = selection.id;
  switch (selection.type) {
    case "explorerEntity":
      return {
        ...project,
        localExplorerEntities: replaceById(
          project.localExplorerEntities,
          draft.project.localExplorerEntities.find((entry) => entry.id === id),
          id,
        ),
      };
    case "explorerType": {
      // Local types are stored as their "type:" property.
      const propertyId = id.startsWith("type:") ? id : `type:${id}`;
      return {
        ...project,
        localExplorerProperties: replaceById(
          project.localExplorerProperties,
          draft.project.localExplorerProperties.find(
            (entry) => entry.id === propertyId,
          ),
          propertyId,
        ),
      };
    }
    case "explorerProperty": {
      const source = selection.source ?? "local";
      const override = (draft.project.logicPropertyOverrides ?? []).find(
        (entry) => entry.propertyId === id && entry.source === source,
      );
      const others = (project.logicPropertyOverrides ?? []).filter(
        (entry) => !(entry.propertyId === id && entry.source === source),
      );
      const overrides = project.logicPropertyOverrides ?? [];
      const at = overrides.findIndex(
        (entry) => entry.propertyId === id && entry.source === source,
      );
      const logicPropertyOverrides = !override
        ? others
        : at < 0
          ? [...overrides, override]
          : overrides.map((entry, index) => (index === at ? override : entry));
      const withProperty =
        source === "local"
          ? {
              localExplorerProperties: replaceById(
                project.localExplorerProperties,
                draft.project.localExplorerProperties.find(
                  (entry) => entry.id === id,
                ),
                id,
              ),
            }
          : {};
      const { integrationConfigOverride: _old, ...rest } = project;
      return {
        ...rest,
        ...withProperty,
        logicPropertyOverrides,
        ...(draft.project.integrationConfigOverride
          ? {
              integrationConfigOverride:
                draft.project.integrationConfigOverride,
            }
          : {}),
      };
    }
    default:
      return project;
  }
}
