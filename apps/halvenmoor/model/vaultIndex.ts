// The one immutable view of a universe that the notes application works on, rebuilt whole from a snapshot.
import {
  readAppearanceSettings,
  type VaultAppearanceSettings,
} from "./appearanceSettings";
import { entitySteps, patchEntities, type EntitiesResult } from "./entities";
import { buildFileTree, isFolderNote, type FileTreeNode } from "./fileTree";
import { findingFor, propertiesConfigPath, type Finding } from "./findings";
import { getBaseName, isNotePath, rootNotePath } from "../../universe/notePath";
import type { PropertiesConfig } from "./propertiesConfig";
import { parsePropertiesConfig } from "./propertiesConfigFile";
import { normalizePropertiesConfig } from "./propertiesNormalization";
import {
  loadTemplates,
  templatesFolderPrefix,
  type TemplateRecord,
} from "./templates";
import { loadUniverseProfile, type UniverseProfile } from "./universeProfile";
import { listTopLevelUniverses, type UniverseSummary } from "./universes";
import {
  finishSteps,
  finishStepsInTasks,
  type Steps,
} from "../../universe/steps";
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

// What an index was built from beyond its own fields, for rebuilding it around one saved note.
interface IndexSource {
  readonly loaderFindings: readonly Finding[];
  readonly errors: readonly VaultReadError[];
}

const indexSources = new WeakMap<VaultIndex, IndexSource>();

// See `namesKey`.
const namesKeys = new WeakMap<VaultIndex, object>();

/**
 * An object that stays the same from an index to the one patched from it while no note's path, entity-ness,
 * id, name or aliases change: the key of whatever is worked out from the notes' paths and names alone (the
 * wikilink targets, the note picker), so that a save of a note's text does not work them out again.
 */
export function namesKey(index: VaultIndex): object {
  return namesKeys.get(index) ?? index;
}

function assembleIndex(
  parts: Omit<VaultIndex, "findings" | "entities" | "typeCounts" | "universes">,
  notes: EntitiesResult,
  source: IndexSource,
  universes?: readonly UniverseSummary[],
): VaultIndex {
  let findings: readonly Finding[] | undefined;
  const index: VaultIndex = {
    rootPath: parts.rootPath,
    files: parts.files,
    directories: parts.directories,
    markdownFiles: parts.markdownFiles,
    ...(parts.propertiesConfig
      ? { propertiesConfig: parts.propertiesConfig }
      : {}),
    templates: parts.templates,
    ...(parts.universeProfile
      ? { universeProfile: parts.universeProfile }
      : {}),
    ...(parts.vaultAppearanceSettings
      ? { vaultAppearanceSettings: parts.vaultAppearanceSettings }
      : {}),
    universes:
      universes ??
      listTopLevelUniverses(parts.files, parts.directories, notes.entities),
    tree: parts.tree,
    entities: notes.entities,
    // Worked out on first read: nothing needs them to show a universe.
    get findings() {
      findings ??= [
        ...source.loaderFindings,
        ...notes.findings,
        ...source.errors.map((error) =>
          findingFor.snapshotError(error.relativePath, error.message),
        ),
      ];
      return findings;
    },
    readErrors: parts.readErrors,
    typeCounts: notes.typeCounts,
  };
  indexSources.set(index, source);
  return index;
}

/**
 * A promise while a note's front matter, read ahead off the window's thread, may still come (it settles
 * when more has come); undefined once the note can be read.
 */
export type ReadingComing = (file: VaultFile) => Promise<unknown> | undefined;

/**
 * The index in steps. What needs only the paths and the data files comes first; each note's own
 * reading waits until `coming` says its front matter is in, when given.
 */
function* vaultIndexSteps(
  snapshot: VaultReadResult,
  options: VaultIndexOptions,
  coming?: ReadingComing,
): Steps<VaultIndex> {
  const files = snapshot.files;
  const directories = snapshot.directories ?? [];
  const markdownFiles = files.filter((file) => isNotePath(file.relativePath));

  const loaderFindings: Finding[] = [];
  const templates = loadTemplates(files);
  const universeProfile = loadUniverseProfile(files, loaderFindings);
  const propertiesConfig = loadPropertiesConfig(files, loaderFindings);
  const vaultAppearanceSettings = readAppearanceSettings(files, loaderFindings);
  yield;
  const tree = buildFileTree(
    files,
    directories,
    false,
    rootNotePath(snapshot.rootPath),
    options.folderNotesEnabled ?? true,
  );
  yield;
  const notes = yield* entitySteps(markdownFiles, propertiesConfig, coming);
  yield;
  const built = assembleIndex(
    {
      rootPath: snapshot.rootPath,
      files,
      directories,
      markdownFiles,
      propertiesConfig,
      templates,
      universeProfile,
      vaultAppearanceSettings,
      tree,
      readErrors: snapshot.errors,
    },
    notes,
    { loaderFindings, errors: snapshot.errors },
  );
  namesKeys.set(built, {});
  return built;
}

export function buildVaultIndex(
  snapshot: VaultReadResult,
  options: VaultIndexOptions = {},
): VaultIndex {
  return finishSteps(vaultIndexSteps(snapshot, options));
}

/**
 * The same index, built in short tasks so that the window keeps drawing; each note is read once
 * `coming` lets it, the rest meanwhile.
 */
export function buildVaultIndexInTasks(
  snapshot: VaultReadResult,
  options: VaultIndexOptions = {},
  coming?: ReadingComing,
): Promise<VaultIndex> {
  return finishStepsInTasks(vaultIndexSteps(snapshot, options, coming));
}

/**
 * The index with the note `saved` (a note the index already holds, at the same path) in place of its
 * previous text: what a full rebuild from the snapshot with that file replaced gives, without reading the
 * other notes again. Undefined when the saved file is no such note; the caller then reads the universe.
 */
export function patchVaultIndex(
  index: VaultIndex,
  saved: VaultFile,
  options: VaultIndexOptions = {},
): VaultIndex | undefined {
  const path = saved.relativePath;
  const source = indexSources.get(index);
  if (!source || !isNotePath(path)) return undefined;
  const filePosition = index.files.findIndex(
    (file) => file.relativePath === path,
  );
  const notePosition = index.markdownFiles.findIndex(
    (file) => file.relativePath === path,
  );
  if (filePosition < 0 || notePosition < 0) return undefined;
  const previous = index.files[filePosition];
  const files = index.files.with(filePosition, saved);
  const markdownFiles = index.markdownFiles.with(notePosition, saved);
  const notes = patchEntities(index.entities, markdownFiles, notePosition);
  if (!notes) return undefined;
  const names = notes.sameNames ? namesKeys.get(index) : undefined;
  // The tree shows paths only, except that a folder's own note is drawn as its description.
  const folderName = getBaseName(path.slice(0, -".md".length));
  const tree =
    isFolderNote(previous, folderName) === isFolderNote(saved, folderName)
      ? index.tree
      : buildFileTree(
          files,
          index.directories,
          false,
          rootNotePath(index.rootPath),
          options.folderNotesEnabled ?? true,
        );
  // The universes count entities by folder: they change only when the note becomes or stops being one.
  const universes = notes.sameEntities ? index.universes : undefined;
  const patched = assembleIndex(
    {
      // Not a spread: that would read the findings, which are worked out on first read.
      rootPath: index.rootPath,
      files,
      directories: index.directories,
      markdownFiles,
      propertiesConfig: index.propertiesConfig,
      templates: path.startsWith(templatesFolderPrefix)
        ? loadTemplates(files)
        : index.templates,
      universeProfile: index.universeProfile,
      vaultAppearanceSettings: index.vaultAppearanceSettings,
      tree,
      readErrors: index.readErrors,
    },
    notes,
    source,
    universes,
  );
  if (names) namesKeys.set(patched, names);
  return patched;
}
