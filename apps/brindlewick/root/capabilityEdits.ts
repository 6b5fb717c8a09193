// What the Logic panel's capability switches commit: a property's or an entity type's part in story logic.
import type { ProjectEditResult } from "../model/editResult";
import {
  updateLogicPropertyOverride,
  type OverridePatch,
} from "../model/logicCapabilityEdits";
import type { StoryProject } from "../model/project";
import { omitKeys, type JsonRecord } from "../model/recordAccess";

/** The entry merged with the patch; an entity that is not presented cannot start a dialogue either. */
export function updatePropertyCapability(
  project: StoryProject,
  propertyId: string,
  source: string,
  patch: OverridePatch,
): ProjectEditResult {
  const full =
    patch.entityPresentable === false
      ? { ...patch, dialogueTrigger: false }
      : patch;
  return updateLogicPropertyOverride(project, propertyId, source, full);
}

/**
 * Type capabilities live with the properties under "type:<type>"; an older story's separate entry for
 * the type is merged in and dropped, so the two never disagree.
 */
export function updateTypeCapability(
  project: StoryProject,
  typeId: string,
  source: string,
  patch: OverridePatch,
): ProjectEditResult {
  const bare = typeId.startsWith("type:") ? typeId.slice(5) : typeId;
  const propertyId = `type:${bare}`;
  const legacyEntries = project.logicTypeOverrides ?? [];
  const isLegacy = (entry: { typeId: string; source: string }) =>
    (entry.typeId === bare || entry.typeId === propertyId) &&
    entry.source === source;
  const legacy = legacyEntries.find(isLegacy);
  const existing = (project.logicPropertyOverrides ?? []).find(
    (entry) => entry.propertyId === propertyId && entry.source === source,
  );
  const keyless = (entry: object | undefined): OverridePatch =>
    entry
      ? (omitKeys(entry as JsonRecord, [
          "typeId",
          "propertyId",
          "source",
        ]) as OverridePatch)
      : {};
  const fields: OverridePatch = {
    ...keyless(legacy),
    ...keyless(existing),
    ...patch,
  };
  const moved = legacy
    ? {
        ...project,
        logicTypeOverrides: legacyEntries.filter((entry) => !isLegacy(entry)),
      }
    : project;
  return updateLogicPropertyOverride(moved, propertyId, source, fields);
}
