/** Changing what a type or property may do in story logic: the patches the capability cards make and their edit. */
import type { ProjectEditResult } from "./editResult";
import { propertyOverride, typeCapabilities } from "./logicCapabilities";
import type { LogicPropertyOverride, StoryProject } from "./project";

export type OverridePatch = Partial<
  Omit<LogicPropertyOverride, "propertyId" | "source">
>;

/** Grantable entities are owned at run time: the "owned" role follows the switch. */
export function grantablePatch(
  project: StoryProject,
  source: string,
  typeId: string,
  grantable: boolean,
): OverridePatch {
  const roles = typeCapabilities(project, source, typeId)?.runtimeRoles ?? [];
  const withoutOwned = roles.filter((role) => role !== "owned");
  return {
    grantable,
    runtimeRoles: grantable ? [...withoutOwned, "owned"] : withoutOwned,
  };
}

/** An entity that is not presented cannot start a dialogue either. */
export function presentablePatch(presentable: boolean): OverridePatch {
  return presentable
    ? { entityPresentable: true }
    : { entityPresentable: false, dialogueTrigger: false };
}

/** What a card shows: readable unless switched off; writable by default only for the story's own properties. */
export function shownCapabilities(
  project: StoryProject,
  source: string,
  propertyId: string,
) {
  const override = propertyOverride(project, source, propertyId);
  return {
    conditionReadable: override?.conditionReadable ?? true,
    actionWritable: override?.actionWritable ?? source === "local",
    entityPresentable: override?.entityPresentable === true,
    dialogueTrigger: override?.dialogueTrigger === true,
    relationTargetTypes: override?.relationTargetTypes ?? [],
  };
}

export function updateLogicPropertyOverride(
  project: StoryProject,
  propertyId: string,
  source: string,
  patch: OverridePatch,
): ProjectEditResult {
  const overrides = project.logicPropertyOverrides ?? [];
  const existing = overrides.some(
    (override) =>
      override.propertyId === propertyId && override.source === source,
  );
  const logicPropertyOverrides = existing
    ? overrides.map((override) =>
        override.propertyId === propertyId && override.source === source
          ? { ...override, ...patch }
          : override,
      )
    : [...overrides, { propertyId, source, ...patch }];
  return { project: { ...project, logicPropertyOverrides } };
}
