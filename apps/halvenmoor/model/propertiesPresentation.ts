// Presentation roles: which image property of a type is its portrait and which its cover.
import type { EntityTypeDefinition, PropertiesConfig, TypePresentation } from "./propertiesConfig";
import { findEntityType, getPropertyValue, propertyAppliesToType } from "./propertiesQueries";
import { findPropertyEntry } from "./propertyTree";

export type PresentationRole = "portrait" | "cover";

export const presentationRoles: readonly PresentationRole[] = ["portrait", "cover"];

const roleKey = (role: PresentationRole): keyof TypePresentation =>
  role === "portrait" ? "portraitPropertyId" : "coverPropertyId";

export interface PresentationIssue {
  readonly typeId: string;
  readonly role: PresentationRole;
  readonly propertyId: string;
  readonly message: string;
}

export function getPresentationPropertyId(
  config: PropertiesConfig,
  type: string,
  role: PresentationRole,
): string | undefined {
  return findEntityType(config, type)?.presentation?.[roleKey(role)];
}

export function getPresentationValue(
  config: PropertiesConfig,
  type: string,
  data: unknown,
  role: PresentationRole,
): string | undefined {
  const propertyId = getPresentationPropertyId(config, type, role);
  if (propertyId === undefined) return undefined;
  const value = getPropertyValue(data, config, propertyId);
  if (typeof value !== "string" || value.trim() === "") return undefined;
  return value.trim();
}

function withPresentation(definition: EntityTypeDefinition, presentation: TypePresentation): EntityTypeDefinition {
  const { presentation: _dropped, ...rest } = definition;
  const kept = Object.fromEntries(
    Object.entries(presentation).filter(([, id]) => typeof id === "string"),
  ) as TypePresentation;
  return Object.keys(kept).length === 0 ? rest : { ...rest, presentation: kept };
}

function mapEntityTypes(
  config: PropertiesConfig,
  change: (definition: EntityTypeDefinition) => EntityTypeDefinition,
): PropertiesConfig {
  return { ...config, entityTypes: { ...config.entityTypes, definitions: config.entityTypes.definitions.map(change) } };
}

export function setPresentationProperty(
  config: PropertiesConfig,
  type: string,
  role: PresentationRole,
  propertyId: string | undefined,
): PropertiesConfig {
  return mapEntityTypes(config, (definition) => {
    if (definition.id !== type) return definition;
    const next: Record<string, string | undefined> = { ...definition.presentation, [roleKey(role)]: propertyId };
    return withPresentation(definition, next);
  });
}

export function presentationIssues(config: PropertiesConfig): PresentationIssue[] {
  const issues: PresentationIssue[] = [];
  for (const type of Array.isArray(config.entityTypes?.definitions) ? config.entityTypes.definitions : []) {
    const label = type.label;
    for (const role of presentationRoles) {
      const propertyId = type.presentation?.[roleKey(role)];
      if (typeof propertyId !== "string") continue;
      const entry = findPropertyEntry(config, propertyId);
      let message: string | undefined;
      if (!entry) message = `${label} ${role} references missing property ${propertyId}.`;
      else if (entry.definition.type !== "image") message = `${label} ${role} must reference an image property.`;
      else if (!propertyAppliesToType(config, propertyId, type.id))
        message = `${label} ${role} must reference a property available to ${label}.`;
      if (message !== undefined) issues.push({ typeId: type.id, role, propertyId, message });
    }
  }
  return issues;
}

export function dropInvalidPresentation(config: PropertiesConfig): PropertiesConfig {
  const issues = presentationIssues(config);
  if (issues.length === 0) return config;
  return mapEntityTypes(config, (definition) => {
    const ofType = issues.filter((issue) => issue.typeId === definition.id);
    if (ofType.length === 0) return definition;
    const next: Record<string, string | undefined> = { ...definition.presentation };
    for (const issue of ofType) delete next[roleKey(issue.role)];
    return withPresentation(definition, next);
  });
}
