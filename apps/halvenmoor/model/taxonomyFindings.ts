// Findings of one entity against the universe's tag, type, status and custom-field definitions.
import { findingFor, type Finding } from "./findings";
import type { PropertiesConfig, TagNode } from "./propertiesConfig";
import type { EntityFields } from "../../universe/entity";

export interface TaxonomyLookup {
  readonly check: (entity: Omit<EntityFields, "body">) => Finding[];
}

function collectTagPaths(
  nodes: readonly TagNode[],
  into: Set<string>,
): Set<string> {
  for (const node of nodes) {
    into.add(node.fullPath);
    collectTagPaths(node.children ?? [], into);
  }
  return into;
}

function suggestionFor(
  value: string,
  ids: readonly string[],
): string | undefined {
  return ids.find((id) => id.includes(value) || value.includes(id));
}

/** Prepared once per index, so that each entity is checked with set and map look-ups only. */
export function prepareTaxonomyCheck(config: PropertiesConfig): TaxonomyLookup {
  const tagPaths = collectTagPaths(config.tags?.rootNodes ?? [], new Set());
  const typeDefinitions = config.entityTypes?.definitions ?? [];
  const typeIds = typeDefinitions.map((type) => type.id);
  const typesById = new Map(typeDefinitions.map((type) => [type.id, type]));
  const statusIds = (config.statuses?.definitions ?? []).map(
    (status) => status.id,
  );
  const statusSet = new Set(statusIds);
  const customById = new Map(
    (config.customFields?.definitions ?? []).map((field) => [field.id, field]),
  );

  const check = (entity: Omit<EntityFields, "body">): Finding[] => {
    const findings: Finding[] = [];
    if (entity.tags.length > 0 && config.tags?.allowCustomTags === false) {
      for (const tag of entity.tags)
        if (!tagPaths.has(tag))
          findings.push(findingFor.undefinedTag(entity.path, tag));
    }
    const type = typesById.get(entity.type);
    if (!type && config.entityTypes?.allowCustomTypes === false)
      findings.push(
        findingFor.undefinedEntityType(
          entity.path,
          entity.type,
          suggestionFor(entity.type, typeIds),
        ),
      );
    if (
      !statusSet.has(entity.status) &&
      config.statuses?.allowCustomStatuses === false
    )
      findings.push(
        findingFor.undefinedStatus(
          entity.path,
          entity.status,
          suggestionFor(entity.status, statusIds),
        ),
      );
    if (type) {
      for (const fieldId of type.customFields ?? []) {
        const field = customById.get(fieldId);
        if (field?.required && !Object.hasOwn(entity.customProperties, fieldId))
          findings.push(
            findingFor.invalidCustomField(
              entity.path,
              fieldId,
              field.label,
              type.label,
            ),
          );
      }
    }
    return findings;
  };
  return { check };
}
