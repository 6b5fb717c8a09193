// Validation never throws: every problem of a universe becomes one of these records.
import { propertiesConfigPath, universeProfilePath } from "../../universe/universeFiles";

export type FindingSeverity = "error" | "warning";

export type FindingCode =
  | "missing_frontmatter"
  | "missing_required_field"
  | "duplicate_id"
  | "broken_wikilink"
  | "missing_canon_ref"
  | "undefined_tag"
  | "undefined_entity_type"
  | "undefined_status"
  | "invalid_custom_field"
  | "missing_runtime_asset";

export interface Finding {
  readonly code: FindingCode;
  readonly severity: FindingSeverity;
  readonly message: string;
  readonly file: string;
  readonly field?: string;
  readonly suggestion?: string;
}

const quoted = (text: string): string => `"${text}"`;

export { propertiesConfigPath, universeProfilePath };

export const findingFor = {
  missingFrontmatter: (file: string): Finding => ({
    code: "missing_frontmatter",
    severity: "error",
    message: "Markdown entity is missing YAML frontmatter.",
    file,
  }),
  unparsableFrontmatter: (file: string, parserMessage: string): Finding => ({
    code: "missing_frontmatter",
    severity: "error",
    message: `Could not parse frontmatter: ${parserMessage}`,
    file,
  }),
  missingRequiredField: (file: string, field: string): Finding => ({
    code: "missing_required_field",
    severity: "error",
    message: `Entity is missing required field ${field}.`,
    file,
    field,
  }),
  duplicateId: (file: string, id: string): Finding => ({
    code: "duplicate_id",
    severity: "error",
    message: `Duplicate entity id ${quoted(id)}.`,
    file,
    field: "id",
  }),
  brokenWikilink: (file: string, target: string): Finding => ({
    code: "broken_wikilink",
    severity: "warning",
    message: `Could not resolve wikilink [[${target}]].`,
    file,
  }),
  missingParent: (file: string, id: string): Finding => ({
    code: "missing_canon_ref",
    severity: "warning",
    message: `Parent entity ${quoted(id)} was not found.`,
    file,
    field: "parentId",
  }),
  missingChild: (file: string, id: string): Finding => ({
    code: "missing_canon_ref",
    severity: "warning",
    message: `Child entity ${quoted(id)} was not found.`,
    file,
    field: "childrenIds",
  }),
  undefinedTag: (file: string, tag: string): Finding => ({
    code: "undefined_tag",
    severity: "warning",
    message: `Tag ${quoted(tag)} is not defined in taxonomy. Add it to the hierarchy or enable custom tags.`,
    file,
    field: "tags",
  }),
  undefinedEntityType: (file: string, type: string, suggestedId?: string): Finding => ({
    code: "undefined_entity_type",
    severity: "warning",
    message: `Entity type ${quoted(type)} is not defined in taxonomy.`,
    file,
    field: "type",
    ...(suggestedId === undefined ? {} : { suggestion: `Did you mean ${quoted(suggestedId)}?` }),
  }),
  undefinedStatus: (file: string, status: string, suggestedId?: string): Finding => ({
    code: "undefined_status",
    severity: "warning",
    message: `Status ${quoted(status)} is not defined in taxonomy.`,
    file,
    field: "status",
    ...(suggestedId === undefined ? {} : { suggestion: `Did you mean ${quoted(suggestedId)}?` }),
  }),
  invalidCustomField: (file: string, fieldId: string, fieldLabel: string, typeLabel: string): Finding => ({
    code: "invalid_custom_field",
    severity: "warning",
    message: `Required field ${quoted(fieldLabel)} (${fieldId}) is missing for entity type ${quoted(typeLabel)}.`,
    file,
    field: fieldId,
  }),
  invalidUniverseProfile: (): Finding => ({
    code: "missing_runtime_asset",
    severity: "warning",
    message: "Universe profile must be valid JSON.",
    file: universeProfilePath,
  }),
  incompletePropertiesConfig: (file: string): Finding => ({
    code: "missing_runtime_asset",
    severity: "warning",
    message: "Properties config is missing required fields.",
    file,
  }),
  unreadablePropertiesConfig: (file: string, readerMessage: string): Finding => ({
    code: "missing_runtime_asset",
    severity: "warning",
    message: `Properties config must be valid JSON: ${readerMessage}`,
    file,
  }),
  invalidAppearanceSettings: (file: string): Finding => ({
    code: "missing_runtime_asset",
    severity: "warning",
    message: "Universe appearance settings must be valid JSON.",
    file,
  }),
  snapshotError: (file: string, message: string): Finding => ({
    code: "missing_runtime_asset",
    severity: "warning",
    message,
    file,
  }),
};
