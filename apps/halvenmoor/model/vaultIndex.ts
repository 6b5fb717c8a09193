// The one immutable view of a universe that the notes application works on, rebuilt whole from a snapshot.
import {
  readAppearanceSettings,
  type VaultAppearanceSettings,
} from "./appearanceSettings";
import { buildEntities } from "./entities";
import { buildFileTree, type FileTreeNode } from "./fileTree";
import { findingFor, propertiesConfigPath, type Finding } from "./findings";
import { isNotePath, rootNotePath } from "../../universe/notePath";
import type { PropertiesConfig } from "./propertiesConfig";
import { parsePropertiesConfig } from "./propertiesConfigFile";
import { normalizePropertiesConfig } from "./propertiesNormalization";
import { loadTemplates, type TemplateRecord } from "./templates";
import { loadUniverseProfile, type UniverseProfile } from "./universeProfile";
import { listTopLevelUniverses, type UniverseSummary } from "./universes";
import type { VaultEntity } from "../../universe/entity";
import type {
  VaultFile,
  VaultReadError,
  VaultReadResult,
} from "../../universe/vaultSnapshot";

export interface VaultIndex {
  readonly rootPath: string;
  readonly files: readonly VaultFile[];
  readonly directories: readonly string[];
  readonly markdownFiles: readonly VaultFile[];
  readonly propertiesConfig?: PropertiesConfig;
  readonly templates: readonly TemplateRecord[];
  readonly universeProfile?: UniverseProfile;
  readonly vaultAppearanceSettings?: VaultAppearanceSettings;
  readonly universes: readonly UniverseSummary[];
  readonly tree: readonly FileTreeNode[];
  readonly entities: readonly VaultEntity[];
  readonly findings: readonly Finding[];
  readonly readErrors: readonly VaultReadError[];
  readonly typeCounts: Readonly<Record<string, number>>;
}

export interface VaultIndexOptions {
  readonly folderNotesEnabled?: boolean;
}

const requiredSections = [
  "version",
  "tags",
  "entityTypes",
  "statuses",
  "customFields",
] as const;

export function loadPropertiesConfig(
  files: readonly VaultFile[],
  findings: Finding[],
): PropertiesConfig | undefined {
  const file = files.find(
    (candidate) => candidate.relativePath === propertiesConfigPath,
  );
  if (!file) return undefined;
  let config: PropertiesConfig;
  try {
    config = parsePropertiesConfig(file.content).config;
  } catch (error) {
    findings.push(
      findingFor.unreadablePropertiesConfig(
        file.relativePath,
        (error as Error).message,
      ),
    );
    return undefined;
  }
  const complete =
    typeof config === "object" &&
    config !== null &&
    !Array.isArray(config) &&
    requiredSections.every(
      (key) => Object.hasOwn(config, key) && config[key] != null,
    );
  if (!complete) {
    findings.push(findingFor.incompletePropertiesConfig(file.relativePath));
    return undefined;
  }
  try {
    return normalizePropertiesConfig(config);
  } catch {
    // A section of the wrong shape (a list where a mapping belongs): the index itself must never fail.
    findings.push(findingFor.incompletePropertiesConfig(file.relativePath));
    return undefined;
  }
}

export function buildVaultIndex(
  snapshot: VaultReadResult,
  options: VaultIndexOptions = {},
): VaultIndex {
  const files = snapshot.files;
  const directories = snapshot.directories ?? [];
  const markdownFiles = files.filter((file) => isNotePath(file.relativePath));

  const loaderFindings: Finding[] = [];
  const templates = loadTemplates(files);
  const universeProfile = loadUniverseProfile(files, loaderFindings);
  const propertiesConfig = loadPropertiesConfig(files, loaderFindings);
  const vaultAppearanceSettings = readAppearanceSettings(files, loaderFindings);

  const notes = buildEntities(markdownFiles, propertiesConfig);
  let findings: readonly Finding[] | undefined;

  return {
    rootPath: snapshot.rootPath,
    files,
    directories,
    markdownFiles,
    ...(propertiesConfig ? { propertiesConfig } : {}),
    templates,
    ...(universeProfile ? { universeProfile } : {}),
    ...(vaultAppearanceSettings ? { vaultAppearanceSettings } : {}),
    universes: listTopLevelUniverses(files, directories, notes.entities),
    tree: buildFileTree(
      files,
      directories,
      false,
      rootNotePath(snapshot.rootPath),
      options.folderNotesEnabled ?? true,
    ),
    entities: notes.entities,
    // Worked out on first read: nothing needs them to show a universe.
    get findings() {
      findings ??= [
        ...loaderFindings,
        ...notes.findings,
        ...snapshot.errors.map((error) =>
          findingFor.snapshotError(error.relativePath, error.message),
        ),
      ];
      return findings;
    },
    readErrors: snapshot.errors,
    typeCounts: notes.typeCounts,
  };
}
