// Checks of a properties configuration; never throws, every problem is one error record.
import { basePropertyIds, propertyTypes, type PropertiesConfig, type PropertyDefinition } from "./propertiesConfig";
import { presentationIssues } from "./propertiesPresentation";
import { childrenOf, flattenDefinitions, topLevelDefinitions } from "./propertyTree";

export type PropertiesErrorType =
  | "circular-dependency"
  | "broken-reference"
  | "duplicate-id"
  | "missing-required-field"
  | "invalid-type"
  | "invalid-configuration";

export interface PropertiesValidationError {
  readonly type: PropertiesErrorType;
  readonly propertyId: string;
  readonly message: string;
  readonly details?: Record<string, unknown>;
}

export interface PropertiesValidation {
  readonly valid: boolean;
  readonly errors: PropertiesValidationError[];
  readonly warnings: PropertiesValidationError[];
}

const selectTypes = new Set(["select", "multiselect"]);
const entityLinkTypes = new Set(["entity-ref", "entity-ref-list"]);
const knownTypes = new Set<string>(propertyTypes);

const isBlank = (value: unknown): boolean => typeof value !== "string" || value.trim() === "";
const hasItems = (value: unknown): boolean => Array.isArray(value) && value.length > 0;
const isPresent = (value: unknown): boolean => value !== undefined && value !== null;
const quoted = (text: unknown): string => `"${String(text)}"`;

function visibleWhenKeys(definition: PropertyDefinition): string[] {
  const visibleWhen = definition.visibleWhen;
  return typeof visibleWhen === "object" && visibleWhen !== null ? Object.keys(visibleWhen) : [];
}

function definitionErrors(definition: PropertyDefinition): PropertiesValidationError[] {
  const propertyId = isBlank(definition.id) ? "unknown" : definition.id;
  const errors: PropertiesValidationError[] = [];
  const report = (type: PropertiesErrorType, message: string): void => {
    errors.push({ type, propertyId, message });
  };
  const type = definition.type as string | undefined;
  const isGroup = type === "group";
  if (isBlank(definition.id)) report("missing-required-field", "Property ID is required and cannot be empty");
  if (isBlank(definition.label)) report("missing-required-field", "Property label is required and cannot be empty");
  if (!isPresent(type) || type === "") report("missing-required-field", "Property type is required");
  else if (!knownTypes.has(type!)) report("invalid-type", `Unknown property type: ${type}`);
  if (isPresent(type) && type !== "") {
    if (selectTypes.has(type!) && !hasItems(definition.options))
      report("invalid-type", `Type ${quoted(type)} requires options array with at least one option`);
    if (!selectTypes.has(type!) && !isGroup && hasItems(definition.options))
      report("invalid-type", `Type ${quoted(type)} should not have options (only select/multiselect)`);
    const { min, max } = definition;
    if (type === "number" && typeof min === "number" && typeof max === "number" && min > max)
      report("invalid-configuration", `Number type has min (${min}) greater than max (${max})`);
    if (type !== "number" && (isPresent(min) || isPresent(max)))
      report("invalid-type", `Min/max constraints only valid for "number" type, got ${quoted(type)}`);
    if (type !== "text" && !isGroup && isPresent(definition.pattern))
      report("invalid-type", `Pattern validation only valid for "text" type, got ${quoted(type)}`);
    if (entityLinkTypes.has(type!) && !hasItems(definition.targetTypes))
      report("invalid-type", `Type ${quoted(type)} requires targetTypes array with at least one entity type`);
    if (isGroup && hasItems(definition.options)) report("invalid-type", "Group type should not have options");
    if (isGroup && isPresent(definition.pattern))
      report("invalid-type", "Group type should not have pattern validation");
  }
  if (isPresent(definition.visibleWhen)) {
    const keys = visibleWhenKeys(definition);
    if (keys.length === 0) report("invalid-configuration", "visibleWhen is empty, should be removed or populated");
    for (const key of keys) {
      if (!hasItems((definition.visibleWhen as Record<string, unknown>)[key]))
        report("invalid-configuration", `visibleWhen condition for parent ${quoted(key)} has no allowed values`);
    }
  }
  if (!isGroup && hasItems(definition.children))
    report("invalid-configuration", "Only group properties may contain children");
  return errors;
}

function versionThreeErrors(
  definitions: readonly PropertyDefinition[],
  parentScope: readonly string[],
  entityTypeIds: ReadonlySet<string>,
): PropertiesValidationError[] {
  return definitions.flatMap((definition) => {
    const errors: PropertiesValidationError[] = [];
    const report = (message: string): void => {
      errors.push({ type: "invalid-configuration", propertyId: definition.id, message });
    };
    if (visibleWhenKeys(definition).includes("type"))
      report("Use appliesTo instead of visibleWhen.type in properties 3.0.");
    const appliesTo = Array.isArray(definition.appliesTo) ? definition.appliesTo : undefined;
    for (const typeId of appliesTo ?? []) {
      if (!entityTypeIds.has(typeId)) report(`Unknown entity type in appliesTo: ${typeId}`);
      else if (!parentScope.includes(typeId)) report(`Child scope must be a subset of its parent scope: ${typeId}`);
    }
    if (definition.type !== "group" && hasItems(definition.children))
      report("Only group properties may contain children in properties 3.0.");
    if (definition.type === "group" && isPresent(definition.defaultValue))
      report("Groups cannot have scalar default values.");
    return [...errors, ...versionThreeErrors(childrenOf(definition), appliesTo ?? parentScope, entityTypeIds)];
  });
}

export function validatePropertiesConfig(config: PropertiesConfig): PropertiesValidation {
  const errors: PropertiesValidationError[] = [];
  const topLevel = topLevelDefinitions(config);
  const flattened = flattenDefinitions(topLevel);
  const knownIds = new Set<string>([...basePropertyIds, ...flattened.map((entry) => entry.definition.id)]);

  const isCircular = flattened.some((entry) => {
    const subtree = new Set(flattenDefinitions([entry.definition]).map((inner) => inner.definition.id));
    return visibleWhenKeys(entry.definition).some((key) => subtree.has(key));
  });
  if (isCircular)
    errors.push({
      type: "circular-dependency",
      propertyId: "root",
      message: "Property tree contains circular dependencies",
    });

  for (const { definition } of flattened) {
    const missingParentIds = visibleWhenKeys(definition).filter((key) => !knownIds.has(key));
    if (missingParentIds.length > 0)
      errors.push({
        type: "broken-reference",
        propertyId: definition.id,
        message: `Property references missing parents: ${missingParentIds.join(", ")}`,
        details: { missingParentIds },
      });
  }

  const seen = new Set<string>();
  for (const { definition } of flattened) {
    if (seen.has(definition.id))
      errors.push({
        type: "duplicate-id",
        propertyId: definition.id,
        message: `Duplicate property ID: ${definition.id}`,
      });
    seen.add(definition.id);
  }

  for (const { definition } of flattened) errors.push(...definitionErrors(definition));

  if (config?.version === "3.0") {
    const entityTypeIds = (Array.isArray(config.entityTypes?.definitions) ? config.entityTypes.definitions : []).map(
      (type) => type.id,
    );
    errors.push(...versionThreeErrors(topLevel, entityTypeIds, new Set(entityTypeIds)));
    for (const issue of presentationIssues(config))
      errors.push({
        type: "invalid-configuration",
        propertyId: issue.propertyId,
        message: issue.message,
        details: { typeId: issue.typeId, role: issue.role },
      });
  }
  return { valid: errors.length === 0, errors, warnings: [] };
}
