// The portrait and cover images of an entity, named by its type's presentation in `.orvanel/properties.json`.
import { resolveAssetPath } from "./assetPaths";

export interface EntityPresentation {
  readonly portrait?: string;
  readonly cover?: string;
}

export type PresentationReader = (
  type: string,
  frontMatter: Readonly<Record<string, unknown>>,
  assetPaths: readonly string[],
  notePath: string | undefined,
) => EntityPresentation | undefined;

const roles = [
  ["portrait", "portraitPropertyId"],
  ["cover", "coverPropertyId"],
] as const;

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

const definitionsOf = (section: unknown): unknown[] =>
  isRecord(section) && Array.isArray(section.definitions) ? section.definitions : [];

/** Property id to the chain of ids from the top of its tree; the first definition of an id wins. */
function indexPropertyChains(config: Record<string, unknown>): Map<string, string[]> {
  const chains = new Map<string, string[]>();
  const visit = (definitions: unknown[], parents: string[]): void => {
    for (const definition of definitions) {
      if (!isRecord(definition) || typeof definition.id !== "string") continue;
      const chain = [...parents, definition.id];
      if (!chains.has(definition.id)) chains.set(definition.id, chain);
      if (Array.isArray(definition.children)) visit(definition.children, chain);
    }
  };
  visit(definitionsOf(config.baseProperties), []);
  visit(definitionsOf(config.customFields), []);
  return chains;
}

function valueAlong(data: Readonly<Record<string, unknown>>, chain: readonly string[]): unknown {
  let current: unknown = data;
  for (const key of chain) {
    if (!isRecord(current) || !Object.hasOwn(current, key)) return undefined;
    current = current[key];
  }
  return current;
}

/** Reads the properties file once; the answer reads any number of entities against it. */
export function presentationReader(propertiesText: string | undefined): PresentationReader {
  const none: PresentationReader = () => undefined;
  if (propertiesText === undefined) return none;
  let config: unknown;
  try {
    config = JSON.parse(propertiesText);
  } catch {
    return none;
  }
  if (!isRecord(config)) return none;
  const chains = indexPropertyChains(config);
  const types = definitionsOf(config.entityTypes).filter(isRecord);
  return (type, frontMatter, assetPaths, notePath) => {
    const presentation = types.find((definition) => definition.id === type)?.presentation;
    if (!isRecord(presentation)) return undefined;
    const found: Record<string, string> = {};
    for (const [role, key] of roles) {
      const propertyId = presentation[key];
      if (typeof propertyId !== "string") continue;
      const chain = chains.get(propertyId);
      const chained = chain ? valueAlong(frontMatter, chain) : undefined;
      const value = chained ?? frontMatter[propertyId];
      if (typeof value !== "string" || value.trim() === "") continue;
      const path = resolveAssetPath(assetPaths, notePath, value);
      if (path !== undefined) found[role] = path;
    }
    return Object.keys(found).length > 0 ? found : undefined;
  };
}

export function entityPresentation(
  propertiesText: string | undefined,
  type: string,
  frontMatter: Readonly<Record<string, unknown>>,
  assetPaths: readonly string[],
  notePath: string | undefined,
): EntityPresentation | undefined {
  return presentationReader(propertiesText)(type, frontMatter, assetPaths, notePath);
}
