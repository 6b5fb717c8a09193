// The first front matter of a note that has none: the fields a type offers, and the block written for a choice.
import { toSlug } from "../../universe/slug";
import { baseFrontmatterKeys } from "../../universe/entity";
import { updateFrontmatterValues } from "../model/frontMatterEdits";
import { buildEntityFrontmatter } from "../model/newNotes";
import type {
  PropertiesConfig,
  PropertyDefinition,
} from "../model/propertiesConfig";
import { childrenOf } from "../model/propertyTree";
import {
  emptyValueForType,
  getVisibleProperties,
  isPropertyVisible,
} from "../model/propertyVisibility";

const baseKeys = new Set<string>(baseFrontmatterKeys);

/** The visible properties of a type, children included, shown for that type, without groups or base keys. */
export function setupCandidates(
  config: PropertiesConfig,
  type: string,
): PropertyDefinition[] {
  const walk = (
    definitions: readonly PropertyDefinition[],
  ): PropertyDefinition[] =>
    definitions.flatMap((definition) =>
      definition.appliesTo && !definition.appliesTo.includes(type)
        ? []
        : [
            ...(definition.type === "group" ||
            baseKeys.has(definition.id) ||
            !isPropertyVisible(definition, { type })
              ? []
              : [definition]),
            ...walk(childrenOf(definition)),
          ],
    );
  const seen = new Set<string>();
  return walk(getVisibleProperties(config, type)).filter(
    (definition) => !seen.has(definition.id) && !!seen.add(definition.id),
  );
}

/** Chosen fields that the newly chosen type still offers. */
export function keepCandidates(
  config: PropertiesConfig,
  type: string,
  chosen: ReadonlySet<string>,
): ReadonlySet<string> {
  const offered = new Set(setupCandidates(config, type).map((item) => item.id));
  return new Set([...chosen].filter((id) => offered.has(id)));
}

export function setupFrontmatter(
  fileName: string,
  type: string,
  chosen: ReadonlySet<string>,
  config: PropertiesConfig,
): string {
  const name = fileName.replace(/\.md$/i, "");
  const text = buildEntityFrontmatter({
    id: toSlug(name) || "untitled",
    type,
    name,
    status: config.statuses.defaultStatus || undefined,
    propertiesConfig: config,
  });
  const fields = setupCandidates(config, type).filter((item) =>
    chosen.has(item.id),
  );
  if (fields.length === 0) return text;
  return updateFrontmatterValues(
    text,
    Object.fromEntries(
      fields.map((field) => [
        field.id,
        field.defaultValue ?? emptyValueForType(field.type),
      ]),
    ),
    config,
    type,
  );
}

export const chosenFieldsText = (count: number): string =>
  count === 0
    ? "Core fields only"
    : `${count} extra field${count === 1 ? "" : "s"}`;
