// Notes -> entities, with their findings, resolved wikilinks, backlinks and type counts.
//
// Opening a universe needs every entity's front matter (names, types, the explorer), not its links. So an
// entity's wikilinks are read from its body the first time they are asked for, and the backlinks of all the
// entities of one index, with the findings that depend on them, are worked out together the first time any of
// them is asked for. Each is computed once and never changes: a reader cannot tell them from stored fields.
import { compareText } from "../../universe/collation";
import { findingFor, type Finding } from "./findings";
import { readNoteFrontmatter } from "../../universe/frontMatter";
import { noteBaseName } from "../../universe/notePath";
import type { PropertiesConfig } from "./propertiesConfig";
import { prepareTaxonomyCheck, type TaxonomyLookup } from "./taxonomyFindings";
import {
  entityFieldsFromNote,
  type EntityFields,
  type VaultEntity,
} from "../../universe/entity";
import type { VaultFile } from "../../universe/vaultSnapshot";
import { extractWikilinks, linkKey } from "../../universe/wikilinks";

export interface EntitiesResult {
  /** Sorted by name. */
  readonly entities: VaultEntity[];
  /** Worked out on first read. */
  readonly findings: readonly Finding[];
  readonly typeCounts: Record<string, number>;
}

const requiredKeys = ["id", "type", "name"] as const;

/** The keys a wikilink can name a note by: its id, name, file name and aliases. */
export function addLinkKeys<T>(
  linkMap: Map<string, T>,
  entity: VaultEntity,
  value: T,
): void {
  linkMap.set(linkKey(entity.id), value);
  linkMap.set(linkKey(entity.name), value);
  linkMap.set(linkKey(noteBaseName(entity.path)), value);
  for (const alias of entity.aliases) linkMap.set(linkKey(alias), value);
}

/** `compute` run at most once, on first call. */
function lazily<T>(compute: () => T): () => T {
  let done = false;
  let value: T;
  return () => {
    if (!done) {
      value = compute();
      done = true;
    }
    return value;
  };
}

const extractedWikilinks = new WeakMap<VaultEntity, readonly string[]>();

// One getter for every entity: an entity carries no closures of its own.
function wikilinksGetter(this: VaultEntity): readonly string[] {
  let links = extractedWikilinks.get(this);
  if (!links) {
    links = extractWikilinks(this.body);
    extractedWikilinks.set(this, links);
  }
  return links;
}

interface LinkResolution {
  /** Each entity's backlinks, a list of its own. */
  readonly backlinks: ReadonlyMap<VaultEntity, readonly string[]>;
  readonly findings: readonly Finding[];
}

/** Links followed in snapshot order: broken ones become findings, the others one backlink per linking note. */
function resolveLinks(
  notes: readonly VaultEntity[],
  sharedIds: ReadonlySet<string>,
): LinkResolution {
  const linkMap = new Map<string, number>();
  notes.forEach((entity, position) => addLinkKeys(linkMap, entity, position));
  const lists = notes.map((): string[] => []);
  // The last note that linked to each one, so that a note's several links to one target give one backlink.
  const lastLinker = new Int32Array(notes.length).fill(-1);
  const findings: Finding[] = [];
  const linkFrom = (entity: VaultEntity, position: number): void => {
    // Notes sharing an id are one linking id: told apart by id, not by note.
    const shared = sharedIds.has(entity.id);
    for (const target of entity.wikilinks) {
      const resolved = linkMap.get(linkKey(target));
      if (resolved === undefined) {
        findings.push(findingFor.brokenWikilink(entity.path, target));
        continue;
      }
      const linking = lists[resolved];
      if (shared) {
        if (!linking.includes(entity.id)) linking.push(entity.id);
      } else if (lastLinker[resolved] !== position) {
        lastLinker[resolved] = position;
        linking.push(entity.id);
      }
    }
  };
  notes.forEach(linkFrom);
  return {
    backlinks: new Map(
      notes.map((entity, position) => [entity, lists[position]]),
    ),
    findings,
  };
}

function readEntity(
  file: VaultFile,
  findings: Finding[],
  taxonomy: TaxonomyLookup | undefined,
  links: PropertyDescriptorMap,
): VaultEntity | undefined {
  const path = file.relativePath;
  if (path.endsWith("README.md")) return undefined;
  if (!file.content.startsWith("---")) {
    findings.push(findingFor.missingFrontmatter(path));
    return undefined;
  }
  const note = readNoteFrontmatter(file.content);
  if (!note.ok) {
    findings.push(findingFor.unparsableFrontmatter(path, note.message));
    return undefined;
  }
  for (const key of requiredKeys) {
    if (!(Object.hasOwn(note.data, key) && note.data[key]))
      findings.push(findingFor.missingRequiredField(path, key));
  }
  const fields: EntityFields = entityFieldsFromNote(
    file,
    note.data,
    note.content,
  );
  const entity = Object.defineProperties(fields, links) as VaultEntity;
  if (taxonomy)
    for (const finding of taxonomy.check(entity)) findings.push(finding);
  return entity;
}

function checkReferences(
  entity: VaultEntity,
  ids: ReadonlyMap<string, unknown>,
  findings: Finding[],
): void {
  if (entity.parentId !== undefined && !ids.has(entity.parentId))
    findings.push(findingFor.missingParent(entity.path, entity.parentId));
  for (const childId of entity.childrenIds) {
    if (!ids.has(childId))
      findings.push(findingFor.missingChild(entity.path, childId));
  }
}

export function buildEntities(
  markdownFiles: readonly VaultFile[],
  config?: PropertiesConfig,
): EntitiesResult {
  const noteFindings: Finding[] = [];
  const parsed: VaultEntity[] = [];
  const taxonomy = config ? prepareTaxonomyCheck(config) : undefined;
  const resolution = lazily(() => resolveLinks(notes, sharedIds));
  const links: PropertyDescriptorMap = {
    wikilinks: { get: wikilinksGetter, enumerable: true },
    backlinks: {
      get(this: VaultEntity) {
        return resolution().backlinks.get(this) ?? [];
      },
      enumerable: true,
    },
  };
  for (const file of markdownFiles) {
    const entity = readEntity(file, noteFindings, taxonomy, links);
    if (entity) parsed.push(entity);
  }
  const notes: readonly VaultEntity[] = [...parsed];

  const byId = new Map<string, VaultEntity[]>();
  for (const entity of notes) {
    const holders = byId.get(entity.id);
    if (holders) holders.push(entity);
    else byId.set(entity.id, [entity]);
  }
  const sharedIds = new Set<string>();
  for (const [id, holders] of byId) if (holders.length > 1) sharedIds.add(id);

  const findings = lazily(() => {
    const all = [...noteFindings];
    for (const id of sharedIds)
      for (const holder of byId.get(id) ?? [])
        all.push(findingFor.duplicateId(holder.path, id));
    for (const finding of resolution().findings) all.push(finding);
    for (const entity of notes) checkReferences(entity, byId, all);
    return all;
  });

  const typeCounts = new Map<string, number>();
  for (const entity of notes)
    typeCounts.set(entity.type, (typeCounts.get(entity.type) ?? 0) + 1);

  return {
    entities: parsed.sort((left, right) => compareText(left.name, right.name)),
    get findings() {
      return findings();
    },
    typeCounts: Object.fromEntries(typeCounts),
  };
}
