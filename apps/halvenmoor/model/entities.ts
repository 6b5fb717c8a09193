// Notes -> entities, with their findings, resolved wikilinks, backlinks and type counts.
//
// Opening a universe needs every entity's front matter (names, types, the explorer), not its links. So an
// entity's wikilinks are read from its body the first time they are asked for, and the backlinks of all the
// entities of one index, with the findings that depend on them, are worked out together the first time any of
// them is asked for. Each is computed once and never changes: a reader cannot tell them from stored fields.
import { compareText } from "../../universe/collation";
import { findingFor, type Finding } from "./findings";
import {
  missingFenceMessage,
  noteBodyAfterFrontmatter,
  readNoteFrontmatter,
} from "../../universe/frontMatter";
import { preparedFrontmatter } from "../../universe/preparedFrontmatter";
import { noteBaseName } from "../../universe/notePath";
import type { PropertiesConfig } from "./propertiesConfig";
import { prepareTaxonomyCheck, type TaxonomyLookup } from "./taxonomyFindings";
import {
  entityFieldsFromFrontmatter,
  type EntityFields,
  type VaultEntity,
} from "../../universe/entity";
import type { VaultFile } from "../../universe/vaultSnapshot";
import { extractWikilinks, linkKey } from "../../universe/wikilinks";
import { finishSteps, type Steps } from "./steps";

/** Notes read or made entities between two places where a stepped build may pause. */
const notesPerStep = 400;

export interface EntitiesResult {
  /** Sorted by name. */
  readonly entities: VaultEntity[];
  /** Worked out on first read. */
  readonly findings: readonly Finding[];
  readonly typeCounts: Record<string, number>;
}

const requiredKeys = ["id", "type", "name"] as const;

/** The fields of an entity a wikilink can name it by. */
export type LinkKeyed = Pick<VaultEntity, "id" | "name" | "path" | "aliases">;

/** The keys a wikilink can name a note by: its id, name, file name and aliases. */
export function addLinkKeys<T>(
  linkMap: Map<string, T>,
  entity: LinkKeyed,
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

// By note, not by entity: an index patched for a saved note has new entities over the same notes.
const extractedWikilinks = new WeakMap<VaultFile, readonly string[]>();
const bodies = new WeakMap<VaultFile, string>();

/** A note's body as its entity shows it; cut from the note's text on first use when not kept yet. */
function noteBody(file: VaultFile): string {
  let body = bodies.get(file);
  if (body === undefined) {
    body = noteBodyAfterFrontmatter(file.content).trim();
    bodies.set(file, body);
  }
  return body;
}

const bodyDescriptor: PropertyDescriptor = {
  get(this: VaultEntity): string {
    return noteBody(this.file);
  },
  enumerable: true,
};

/** The entity of `fields`, its body read when asked, in the place the record has always had it. */
function entityOf(
  fields: Omit<EntityFields, "body">,
  links: PropertyDescriptorMap,
): VaultEntity {
  const entity: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(fields)) {
    if (key === "path") Object.defineProperty(entity, "body", bodyDescriptor);
    entity[key] = value;
  }
  return Object.defineProperties(entity, links) as unknown as VaultEntity;
}

// One getter for every entity: an entity carries no closures of its own.
function wikilinksGetter(this: VaultEntity): readonly string[] {
  let links = extractedWikilinks.get(this.file);
  if (!links) {
    links = extractWikilinks(noteBody(this.file));
    extractedWikilinks.set(this.file, links);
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

/**
 * One note as read: its entity's fields (none when it is no entity) and the findings it raised alone.
 * The body is no field: each entity reads it from its note when asked.
 */
interface NoteRead {
  readonly fields: Omit<EntityFields, "body"> | undefined;
  readonly findings: readonly Finding[];
}

function readNote(
  file: VaultFile,
  taxonomy: TaxonomyLookup | undefined,
): NoteRead {
  const path = file.relativePath;
  if (path.endsWith("README.md")) return { fields: undefined, findings: [] };
  // Read ahead when the snapshot came in (the note's text may not even be made yet), else here.
  let note = preparedFrontmatter(file);
  if (!note) {
    const whole = readNoteFrontmatter(file.content);
    if (whole.ok) bodies.set(file, whole.content.trim());
    note = whole;
  }
  if (!note.ok)
    return {
      fields: undefined,
      findings: [
        note.message === missingFenceMessage
          ? findingFor.missingFrontmatter(path)
          : findingFor.unparsableFrontmatter(path, note.message),
      ],
    };
  const findings: Finding[] = [];
  for (const key of requiredKeys) {
    if (!(Object.hasOwn(note.data, key) && note.data[key]))
      findings.push(findingFor.missingRequiredField(path, key));
  }
  const fields = entityFieldsFromFrontmatter(file, note.data);
  if (taxonomy)
    for (const finding of taxonomy.check(fields)) findings.push(finding);
  return { fields, findings };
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

/** What an entity set was built from, kept so that a set can be rebuilt around one changed note. */
interface EntitySource {
  readonly files: readonly VaultFile[];
  /** Aligned with `files`. */
  readonly reads: readonly NoteRead[];
  /** Positions in `files` of the entities, in the entities' (name) order. */
  readonly order: readonly number[];
  readonly config: PropertiesConfig | undefined;
}

const sources = new WeakMap<readonly VaultEntity[], EntitySource>();

/** Name order; notes of one name keep their snapshot order. */
function byName(reads: readonly NoteRead[]) {
  return (left: number, right: number): number =>
    compareText(reads[left].fields!.name, reads[right].fields!.name) ||
    left - right;
}

function* assembleEntities(source: EntitySource): Steps<EntitiesResult> {
  const { reads, order } = source;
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
  // Each set has entities of its own (their backlinks are the set's); the fields stay untouched, so a
  // later set can copy them.
  const byPosition: (VaultEntity | undefined)[] = [];
  for (const read of reads) {
    byPosition.push(read.fields ? entityOf(read.fields, links) : undefined);
    if (byPosition.length % notesPerStep === 0) yield;
  }
  const notes = byPosition.filter(
    (entity): entity is VaultEntity => entity !== undefined,
  );

  const byId = new Map<string, VaultEntity[]>();
  for (const entity of notes) {
    const holders = byId.get(entity.id);
    if (holders) holders.push(entity);
    else byId.set(entity.id, [entity]);
  }
  const sharedIds = new Set<string>();
  for (const [id, holders] of byId) if (holders.length > 1) sharedIds.add(id);

  const findings = lazily(() => {
    const all: Finding[] = [];
    for (const read of reads)
      for (const finding of read.findings) all.push(finding);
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

  const entities = order.map((position) => byPosition[position]!);
  sources.set(entities, source);
  return {
    entities,
    get findings() {
      return findings();
    },
    typeCounts: Object.fromEntries(typeCounts),
  };
}

/** The entities of `markdownFiles`, built in steps (see `steps.ts`). */
export function* entitySteps(
  markdownFiles: readonly VaultFile[],
  config?: PropertiesConfig,
): Steps<EntitiesResult> {
  const taxonomy = config ? prepareTaxonomyCheck(config) : undefined;
  const reads: NoteRead[] = [];
  for (const file of markdownFiles) {
    reads.push(readNote(file, taxonomy));
    if (reads.length % notesPerStep === 0) yield;
  }
  const order: number[] = [];
  reads.forEach((read, position) => {
    if (read.fields) order.push(position);
  });
  order.sort(byName(reads));
  yield;
  return yield* assembleEntities({
    files: markdownFiles,
    reads,
    order,
    config,
  });
}

export function buildEntities(
  markdownFiles: readonly VaultFile[],
  config?: PropertiesConfig,
): EntitiesResult {
  return finishSteps(entitySteps(markdownFiles, config));
}

/**
 * The entities of `markdownFiles`, which differ from those `previous` was built from only in the note at
 * `position` (same path, new text): that note alone is read again, the others keep their reading and
 * their place in the name order. Undefined when `previous` was not built here from such a list.
 */
export function patchEntities(
  previous: readonly VaultEntity[],
  markdownFiles: readonly VaultFile[],
  position: number,
): EntitiesResult | undefined {
  const source = sources.get(previous);
  if (
    !source ||
    source.files.length !== markdownFiles.length ||
    source.files[position]?.relativePath !==
      markdownFiles[position].relativePath
  )
    return undefined;
  const taxonomy = source.config
    ? prepareTaxonomyCheck(source.config)
    : undefined;
  const reads = [...source.reads];
  const before = reads[position];
  reads[position] = readNote(markdownFiles[position], taxonomy);
  let order = source.order;
  if (before.fields?.name !== reads[position].fields?.name) {
    const rest = order.filter((at) => at !== position);
    if (reads[position].fields) {
      const compare = byName(reads);
      let low = 0;
      let high = rest.length;
      while (low < high) {
        const middle = (low + high) >> 1;
        if (compare(rest[middle], position) < 0) low = middle + 1;
        else high = middle;
      }
      rest.splice(low, 0, position);
    }
    order = rest;
  }
  return finishSteps(
    assembleEntities({
      files: markdownFiles,
      reads,
      order,
      config: source.config,
    }),
  );
}
