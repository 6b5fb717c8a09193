/** Which entity types and properties take part in story logic: the capability lookups editors and checks share. */
import type { LogicPropertyOverride, StoryProject } from "./project";

export type CapabilitySource = "canon" | "local";

export interface TypeCapabilities {
  readonly grantable?: boolean;
  readonly location?: boolean;
  readonly runtimeRoles: readonly string[];
}

export interface LogicEntity {
  readonly id: string;
  readonly label: string;
  readonly source: CapabilitySource;
  readonly typeId: string;
}

type CapabilityProject = Pick<
  StoryProject,
  "logicPropertyOverrides" | "logicTypeOverrides"
>;
type EntityProject = CapabilityProject &
  Pick<StoryProject, "canonRefs" | "localExplorerEntities">;

export const withoutTypePrefix = (id: string): string =>
  id.startsWith("type:") ? id.slice(5) : id;

export function propertyOverride(
  project: CapabilityProject,
  source: string,
  propertyId: string,
): LogicPropertyOverride | undefined {
  return (project.logicPropertyOverrides ?? []).find(
    (override) =>
      override.source === source && override.propertyId === propertyId,
  );
}

/** The older type override merged with the override of "type:<id>", whose set fields win; nothing when neither exists. */
export function typeCapabilities(
  project: CapabilityProject,
  source: string,
  typeId: string,
): TypeCapabilities | undefined {
  const bare = withoutTypePrefix(typeId);
  const old = (project.logicTypeOverrides ?? []).find(
    (override) =>
      override.source === source && withoutTypePrefix(override.typeId) === bare,
  );
  const current = propertyOverride(project, source, `type:${bare}`);
  if (!old && !current) return undefined;
  const grantable = current?.grantable ?? old?.grantable;
  const location = current?.location ?? old?.location;
  const runtimeRoles =
    current?.runtimeRoles ??
    old?.runtimeRoles ??
    (grantable === true ? ["owned"] : []);
  return {
    ...(grantable !== undefined ? { grantable } : {}),
    ...(location !== undefined ? { location } : {}),
    runtimeRoles,
  };
}

export function isGrantableType(
  capabilities: TypeCapabilities | undefined,
): boolean {
  return (
    capabilities?.grantable === true ||
    (capabilities?.runtimeRoles ?? []).includes("owned")
  );
}

export function isLocationType(
  capabilities: TypeCapabilities | undefined,
): boolean {
  return capabilities?.location === true;
}

/** The type of a local entity, as stored by older and newer stories. */
export function localEntityType(entity: {
  readonly kind?: string;
  readonly type?: string;
}): string {
  return withoutTypePrefix(String(entity.kind ?? entity.type ?? ""));
}

function entitiesWhere(
  project: EntityProject,
  accepts: (source: CapabilitySource, typeId: string) => boolean,
): LogicEntity[] {
  const canon = project.canonRefs
    .filter((ref) => accepts("canon", withoutTypePrefix(ref.kind)))
    .map((ref) => ({
      id: ref.id,
      label: ref.label || ref.id,
      source: "canon" as const,
      typeId: withoutTypePrefix(ref.kind),
    }));
  const local = project.localExplorerEntities
    .filter((entity) => accepts("local", localEntityType(entity)))
    .map((entity) => ({
      id: entity.id,
      label: entity.name || entity.id,
      source: "local" as const,
      typeId: localEntityType(entity),
    }));
  return [...canon, ...local];
}

/** Canon references of grantable canon types, then local entities of grantable local types. */
export function grantableEntities(project: EntityProject): LogicEntity[] {
  return entitiesWhere(project, (source, typeId) =>
    isGrantableType(typeCapabilities(project, source, typeId)),
  );
}

export function locationEntities(project: EntityProject): LogicEntity[] {
  return entitiesWhere(project, (source, typeId) =>
    isLocationType(typeCapabilities(project, source, typeId)),
  );
}

/** Canon references and local entities of the given types; all of them when no type is given. */
export function entitiesOfTypes(
  project: EntityProject,
  typeIds: readonly string[] = [],
): LogicEntity[] {
  const wanted = new Set(typeIds.map(withoutTypePrefix));
  return entitiesWhere(
    project,
    (_source, typeId) => wanted.size === 0 || wanted.has(typeId),
  );
}

export function isPresentableProperty(
  project: CapabilityProject,
  source: string,
  propertyId: string,
): boolean {
  return (
    propertyOverride(project, source, propertyId)?.entityPresentable === true
  );
}

export function isDialogueTriggerProperty(
  project: CapabilityProject,
  source: string,
  propertyId: string,
): boolean {
  const override = propertyOverride(project, source, propertyId);
  return (
    override?.entityPresentable === true && override.dialogueTrigger === true
  );
}
