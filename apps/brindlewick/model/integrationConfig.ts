/** How note types of the universe map onto story data classes; stored as YAML beside the stories. */
import { parse, stringify } from "yaml";
import type { CanonRef, IntegrationConfig, IntegrationMapping, StoryProject } from "./project";

export const DEFAULT_INTEGRATION_CONFIG: IntegrationConfig = {
  specVersion: "0.1",
  mappings: [
    {
      id: "halvenmoor:character",
      halvenmoorTypes: ["character"],
      classId: "class:Speaker",
      roles: ["speaker", "presentation"],
      comparableProperties: ["role", "affiliation"],
      states: ["affiliation", "relationship"],
    },
    {
      id: "halvenmoor:knowledge",
      halvenmoorTypes: ["concept", "knowledge"],
      classId: "class:KnowledgeEntry",
      roles: ["knowledge", "condition", "unlockable"],
      states: ["known", "unlocked"],
    },
    {
      id: "halvenmoor:item",
      halvenmoorTypes: ["item"],
      classId: "class:RuntimeItem",
      roles: ["condition", "inventory", "runtime"],
      comparableProperties: ["rarity"],
      states: ["owned", "equipped", "consumed"],
    },
    {
      id: "halvenmoor:location",
      halvenmoorTypes: ["location"],
      classId: "class:SceneSetting",
      roles: ["scene", "presentation"],
      comparableProperties: ["climate"],
      states: ["visited", "discovered"],
    },
  ],
};

export const EMPTY_INTEGRATION_CONFIG: IntegrationConfig = { specVersion: "0.1", mappings: [] };

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

const texts = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : [];

function normalizeMapping(value: unknown): IntegrationMapping | undefined {
  if (!isRecord(value)) return undefined;
  const { id, classId } = value;
  if (typeof id !== "string" || id === "" || typeof classId !== "string" || classId === "") return undefined;
  return {
    id,
    halvenmoorTypes: texts(value.halvenmoorTypes),
    classId,
    roles: texts(value.roles),
    ...(Array.isArray(value.comparableProperties) ? { comparableProperties: texts(value.comparableProperties) } : {}),
    ...(Array.isArray(value.states) ? { states: texts(value.states) } : {}),
  };
}

export function normalizeIntegrationConfig(
  value: unknown,
  fallback: IntegrationConfig = DEFAULT_INTEGRATION_CONFIG,
): IntegrationConfig {
  if (!isRecord(value)) return fallback;
  const mappings = Array.isArray(value.mappings) ? value.mappings : [];
  return {
    specVersion: "0.1",
    mappings: mappings.map(normalizeMapping).filter((mapping): mapping is IntegrationMapping => mapping !== undefined),
  };
}

/** The override's mappings replace the base's by id; new ids follow the base order. */
export function mergeIntegrationConfig(base: unknown, override: unknown): IntegrationConfig {
  const merged = new Map<string, IntegrationMapping>();
  for (const mapping of normalizeIntegrationConfig(base).mappings) merged.set(mapping.id, mapping);
  for (const mapping of normalizeIntegrationConfig(override, EMPTY_INTEGRATION_CONFIG).mappings) {
    merged.set(mapping.id, mapping);
  }
  return { specVersion: "0.1", mappings: [...merged.values()] };
}

/** YAML errors propagate: the caller decides whether a broken file falls back. */
export function parseIntegrationConfig(yamlText: string, fallback?: IntegrationConfig): IntegrationConfig {
  return normalizeIntegrationConfig(parse(yamlText), fallback);
}

export function stringifyIntegrationConfig(config: unknown): string {
  return stringify(normalizeIntegrationConfig(config));
}

export function integrationMappingsFor(project: StoryProject, canonRef: CanonRef): IntegrationMapping[] {
  return mergeIntegrationConfig(project.integrationConfig, project.integrationConfigOverride).mappings.filter((mapping) =>
    mapping.halvenmoorTypes.includes(canonRef.kind),
  );
}

export function hasIntegrationRole(project: StoryProject, canonRef: CanonRef, role: string): boolean {
  return integrationMappingsFor(project, canonRef).some((mapping) => mapping.roles.includes(role));
}
