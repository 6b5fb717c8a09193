// Notes -> entities, with their findings, resolved wikilinks, backlinks and type counts.
//
// Opening a universe needs every entity's front matter (names, types, the explorer), not its links. So an
// entity's wikilinks are read from its body the first time they are asked for, its backlinks from the set's
// link graph the first time they are asked for, and the findings of a set when first asked for. Each is
// computed once and never changes: a reader cannot tell them from stored fields.
import { compareText } from "../../universe/collation";
import { findingFor, type Finding } from "./findings";
import {
  missingFenceMessage,
  noteBodyAfterFrontmatter,
  readNoteFrontmatter,
} from "../../universe/frontMatter";
import { preparedFrontmatter } from "../../universe/preparedFrontmatter";
import type { PropertiesConfig } from "./propertiesConfig";
import { prepareTaxonomyCheck, type TaxonomyLookup } from "./taxonomyFindings";
import {
  entityFieldsFromFrontmatter,
  type EntityFields,
  type VaultEntity,
} from "../../universe/entity";
import type { VaultFile } from "../../universe/vaultSnapshot";
import { extractWikilinks } from "../../universe/wikilinks";
import {
  backlinksAt,
  forEachLinkKey,
  lazily,
  linkGraph,
  resolves,
  touchedByChange,
  type LinkGraph,
  type LinkNotes,
} from "./linkGraph";
import { finishSteps, type Steps } from "../../universe/steps";

/** Notes read or made entities between two places where a stepped build may pause. */
const notesPerStep = 200;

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

/** Each key a wikilink can name `entity` by (`forEachLinkKey`), set to `value` in `linkMap`. */
export function addLinkKeys<T>(
  linkMap: Map<string, T>,
  entity: LinkKeyed,
  value: T,
): void {
  forEachLinkKey(entity, (key) => linkMap.set(key, value));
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

/** The wikilink targets of a note's body, read once per note. */
function wikilinksOf(file: VaultFile): readonly string[] {
  let links = extractedWikilinks.get(file);
  if (!links) {
    links = extractWikilinks(noteBody(file));
    extractedWikilinks.set(file, links);
  }
  return links;
}

/**
 * Where an entity's backlinks are read from until they are first read: the graph of the set that made the
 * record, at the record's note. A later set keeps a record only where its backlinks are the same.
 */
const homes = new WeakMap<
  VaultEntity,
  { readonly graph: LinkGraph; readonly position: number }
>();
const readBacklinks = new WeakMap<VaultEntity, readonly string[]>();

// One descriptor each for every entity: an entity carries no closures of its own.
const bodyDescriptor: PropertyDescriptor = {
  get(this: VaultEntity): string {
    return noteBody(this.file);
  },
  enumerable: true,
};
const linkDescriptors: PropertyDescriptorMap = {
  wikilinks: {
    get(this: VaultEntity): readonly string[] {
      return wikilinksOf(this.file);
    },
    enumerable: true,
  },
  backlinks: {
    get(this: VaultEntity): readonly string[] {
      let links = readBacklinks.get(this);
      if (!links) {
        const home = homes.get(this);
        links = home ? backlinksAt(home.graph, home.position) : [];
        readBacklinks.set(this, links);
        homes.delete(this);
      }
      return links;
    },
    enumerable: true,
  },
};

/** The entity of `fields`, its body read when asked, in the place the record has always had it. */
function entityOf(
  fields: Omit<EntityFields, "body">,
  graph: LinkGraph,
  position: number,
  backlinksNow = false,
): VaultEntity {
  const entity: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(fields)) {
    if (key === "path") Object.defineProperty(entity, "body", bodyDescriptor);
    entity[key] = value;
  }
  const made = Object.defineProperties(
    entity,
    linkDescriptors,
  ) as unknown as VaultEntity;
  if (backlinksNow) readBacklinks.set(made, backlinksAt(graph, position));
  else homes.set(made, { graph, position });
  return made;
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

/** What an entity set was built from, kept so that a set can be made again around one changed note. */
interface EntitySource {
  readonly files: readonly VaultFile[];
  /** Aligned with `files`. */
  readonly reads: readonly NoteRead[];
  /** Aligned with `files`: the entity of each note that is one. */
  readonly records: readonly (VaultEntity | undefined)[];
  /** Positions in `files` of the entities, in the entities' (name) order. */
  readonly order: readonly number[];
  readonly config: PropertiesConfig | undefined;
  readonly graph: LinkGraph;
  readonly typeCounts: Record<string, number>;
}

const sources = new WeakMap<readonly VaultEntity[], EntitySource>();

/** Name order; notes of one name keep their snapshot order. */
function byName(reads: readonly NoteRead[]) {
  return (left: number, right: number): number =>
    compareText(reads[left].fields!.name, reads[right].fields!.name) ||
    left - right;
}

function linkNotes(
  files: readonly VaultFile[],
  reads: readonly NoteRead[],
): LinkNotes {
  return {
    count: files.length,
    fieldsAt: (position) => reads[position].fields,
    wikilinksAt: (position) => wikilinksOf(files[position]),
  };
}

function countTypes(
  records: readonly (VaultEntity | undefined)[],
): Record<string, number> {
  const typeCounts = new Map<string, number>();
  for (const entity of records)
    if (entity)
      typeCounts.set(entity.type, (typeCounts.get(entity.type) ?? 0) + 1);
  return Object.fromEntries(typeCounts);
}

/** Everything a set of entities raised, worked out when first asked for. */
function findingsOf(source: EntitySource): readonly Finding[] {
  const { reads, records, graph } = source;
  const all: Finding[] = [];
  for (const read of reads)
    for (const finding of read.findings) all.push(finding);
  const notes = records.filter(
    (entity): entity is VaultEntity => entity !== undefined,
  );
  const byId = new Map<string, VaultEntity[]>();
  for (const entity of notes) {
    const holders = byId.get(entity.id);
    if (holders) holders.push(entity);
    else byId.set(entity.id, [entity]);
  }
  for (const [id, holders] of byId)
    if (holders.length > 1)
      for (const holder of holders)
        all.push(findingFor.duplicateId(holder.path, id));
  for (const entity of notes)
    for (const target of entity.wikilinks)
      if (!resolves(graph, target))
        all.push(findingFor.brokenWikilink(entity.path, target));
  for (const entity of notes) checkReferences(entity, byId, all);
  return all;
}

function assembleEntities(source: EntitySource): EntitiesResult {
  const entities = source.order.map((position) => source.records[position]!);
  sources.set(entities, source);
  const findings = lazily(() => findingsOf(source));
  return {
    entities,
    get findings() {
      return findings();
    },
    typeCounts: source.typeCounts,
  };
}

/**
 * The entities of `markdownFiles`, built in steps (see `steps.ts`); a note is read once `coming` gives
 * no promise for it (run in tasks only: run at once, a promise is not waited for).
 */
export function* entitySteps(
  markdownFiles: readonly VaultFile[],
  config?: PropertiesConfig,
  coming?: (file: VaultFile) => Promise<unknown> | undefined,
): Steps<EntitiesResult> {
  const taxonomy = config ? prepareTaxonomyCheck(config) : undefined;
  const reads = new Array<NoteRead>(markdownFiles.length);
  // The graph reads the notes only when backlinks are first asked for, after the last note is in: each
  // entity's record is made as soon as its note is read.
  const graph = linkGraph(linkNotes(markdownFiles, reads));
  const records = new Array<VaultEntity | undefined>(markdownFiles.length);
  // Notes are read as their readings come, in whatever order the workers answer; a note whose reading
  // is still coming waits for a later pass.
  let waiting = markdownFiles.map((_, position) => position);
  let readCount = 0;
  while (waiting.length > 0) {
    const later: number[] = [];
    for (const position of waiting) {
      const file = markdownFiles[position];
      if (coming?.(file)) {
        later.push(position);
        continue;
      }
      const read = readNote(file, taxonomy);
      reads[position] = read;
      records[position] = read.fields && entityOf(read.fields, graph, position);
      readCount += 1;
      if (readCount % notesPerStep === 0) yield;
    }
    waiting = later;
    const wait = waiting.length > 0 && coming?.(markdownFiles[waiting[0]]);
    if (wait) yield wait;
  }
  const order: number[] = [];
  reads.forEach((read, position) => {
    if (read.fields) order.push(position);
  });
  order.sort(byName(reads));
  yield;
  return assembleEntities({
    files: markdownFiles,
    reads,
    records,
    order,
    config,
    graph,
    typeCounts: countTypes(records),
  });
}

export function buildEntities(
  markdownFiles: readonly VaultFile[],
  config?: PropertiesConfig,
): EntitiesResult {
  return finishSteps(entitySteps(markdownFiles, config));
}

/** A set of entities made again around one changed note, and what the change left as it was. */
export interface PatchedEntities extends EntitiesResult {
  /** The note is an entity in both sets, or in neither. */
  readonly sameEntities: boolean;
  /** Besides, its id, name and aliases are the ones it had: every name a link or a search reads is kept. */
  readonly sameNames: boolean;
}

const sameItems = (left: readonly string[], right: readonly string[]) =>
  left.length === right.length && left.every((item, at) => item === right[at]);

/**
 * The entities of `markdownFiles`, which differ from those `previous` was built from only in the note at
 * `position` (same path, new text): that note alone is read again, the others keep their reading, their
 * place in the name order and their records, but for the few whose backlinks the change can alter.
 * Undefined when `previous` was not built here from such a list.
 */
export function patchEntities(
  previous: readonly VaultEntity[],
  markdownFiles: readonly VaultFile[],
  position: number,
): PatchedEntities | undefined {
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
  const reads = source.reads.with(
    position,
    readNote(markdownFiles[position], taxonomy),
  );
  const before = source.reads[position].fields;
  const after = reads[position].fields;
  let order = source.order;
  if (before?.name !== after?.name) {
    const rest = order.filter((at) => at !== position);
    if (after) {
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
  const { graph, touched } = touchedByChange(source.graph, {
    position,
    notes: linkNotes(markdownFiles, reads),
    wikilinksBefore: before ? wikilinksOf(source.files[position]) : [],
    wikilinksAfter: after ? wikilinksOf(markdownFiles[position]) : [],
  });
  // Once the links have been followed, the new records' backlinks cost little and are taken at once:
  // a record kept from set to set then holds on to no graph of an earlier set.
  const backlinksNow = source.graph.linkers.ready();
  const records = [...source.records];
  for (const at of [position, ...touched]) {
    const fields = reads[at].fields;
    records[at] = fields
      ? entityOf(fields, graph, at, backlinksNow)
      : undefined;
  }
  const sameEntities = (before === undefined) === (after === undefined);
  // Not a spread: that would read the findings, which are worked out on first read.
  return Object.assign(
    assembleEntities({
      files: markdownFiles,
      reads,
      records,
      order,
      config: source.config,
      graph,
      typeCounts:
        before?.type === after?.type ? source.typeCounts : countTypes(records),
    }),
    {
      sameEntities,
      sameNames:
        sameEntities &&
        before?.id === after?.id &&
        before?.name === after?.name &&
        sameItems(before?.aliases ?? [], after?.aliases ?? []),
    },
  );
}
