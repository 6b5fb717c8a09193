// Which note each wikilink key names and which notes link by each key, for one set of entities, and the
// same for the set with one note changed. A saved note changes a few keys and a few links: the changed set
// shares every other entry with the set it came from, and only the entities whose backlinks can differ get
// new records (see `touchedByChange`). Notes are named by their position in the snapshot's note list,
// which a saved note keeps.
import { noteBaseName } from "../../universe/notePath";
import { linkKey } from "../../universe/wikilinks";

/** The fields of an entity that the links between notes depend on. */
export interface LinkFields {
  readonly id: string;
  readonly name: string;
  readonly path: string;
  readonly aliases: readonly string[];
}

/** Positions in ascending order; one position alone is kept as a number. */
type Positions = number | readonly number[];

const asList = (value: Positions | undefined): readonly number[] =>
  value === undefined ? [] : typeof value === "number" ? [value] : value;

const lastOf = (value: Positions | undefined): number | undefined =>
  value === undefined
    ? undefined
    : typeof value === "number"
      ? value
      : value[value.length - 1];

function withPosition(
  value: Positions | undefined,
  position: number,
): Positions {
  const list = asList(value);
  let at = list.length;
  while (at > 0 && list[at - 1] > position) at -= 1;
  if (list[at - 1] === position) return value!;
  return list.length === 0 ? position : list.toSpliced(at, 0, position);
}

function withoutPosition(
  value: Positions | undefined,
  position: number,
): Positions | undefined {
  const list = asList(value).filter((at) => at !== position);
  return list.length === 0 ? undefined : list.length === 1 ? list[0] : list;
}

const flattenDepth = 16;

/** A map over its parent's entries with some of them changed; the parent never changes. */
class LayeredMap<V> {
  private constructor(
    private readonly own: ReadonlyMap<string, V | undefined>,
    private readonly parent: LayeredMap<V> | undefined,
    private readonly depth: number,
  ) {}

  static of<V>(entries: ReadonlyMap<string, V>): LayeredMap<V> {
    return new LayeredMap<V>(entries, undefined, 0);
  }

  get(key: string): V | undefined {
    for (
      let layer: LayeredMap<V> | undefined = this;
      layer;
      layer = layer.parent
    )
      if (layer.own.has(key)) return layer.own.get(key);
    return undefined;
  }

  has(key: string): boolean {
    return this.get(key) !== undefined;
  }

  /** This map with `changes` (undefined removes a key); the same map when there are none. */
  with(changes: ReadonlyMap<string, V | undefined>): LayeredMap<V> {
    if (changes.size === 0) return this;
    if (this.depth < flattenDepth)
      return new LayeredMap(changes, this, this.depth + 1);
    // Now and then the layers are merged, so that a read never walks more than a few of them.
    const layers: ReadonlyMap<string, V | undefined>[] = [changes];
    for (
      let layer: LayeredMap<V> | undefined = this;
      layer;
      layer = layer.parent
    )
      layers.push(layer.own);
    const merged = new Map<string, V>();
    for (let at = layers.length - 1; at >= 0; at -= 1)
      for (const [key, value] of layers[at]) {
        if (value === undefined) merged.delete(key);
        else merged.set(key, value);
      }
    return LayeredMap.of(merged);
  }
}

/** The keys a wikilink can name a note by: its id, name, file name and aliases (a key may come twice). */
export function forEachLinkKey(
  entity: LinkFields,
  visit: (key: string) => void,
): void {
  visit(linkKey(entity.id));
  visit(linkKey(entity.name));
  visit(linkKey(noteBaseName(entity.path)));
  for (const alias of entity.aliases) visit(linkKey(alias));
}

function linkKeysOf(entity: LinkFields): Set<string> {
  const keys = new Set<string>();
  forEachLinkKey(entity, (key) => keys.add(key));
  return keys;
}

/** What a graph reads its notes from: aligned with the snapshot's note list. */
export interface LinkNotes {
  /** The entity fields of the note at a position, undefined when the note is no entity. */
  readonly fieldsAt: (position: number) => LinkFields | undefined;
  /** The wikilink targets written in the entity's note at a position, in order. */
  readonly wikilinksAt: (position: number) => readonly string[];
  readonly count: number;
}

interface Keys {
  /** Link key -> the entities answering to it; a link goes to the last of them. */
  readonly holders: LayeredMap<Positions>;
  /** Id -> the entities holding it. */
  readonly idHolders: LayeredMap<Positions>;
}

/** `compute` run at most once, on first call; what it needed is let go afterwards. */
export interface Lazy<T> {
  (): T;
  /** Whether it has been worked out. */
  readonly ready: () => boolean;
}

export function lazily<T>(compute: () => T): Lazy<T> {
  let pending: (() => T) | undefined = compute;
  let value: T;
  const read = () => {
    if (pending) {
      value = pending();
      pending = undefined;
    }
    return value;
  };
  return Object.assign(read, { ready: () => pending === undefined });
}

export interface LinkGraph {
  readonly notes: LinkNotes;
  /** Built from the entities' fields alone, on first need. */
  readonly keys: () => Keys;
  /** Link key -> the entities linking by it, from every entity's text, on first need. */
  readonly linkers: Lazy<LayeredMap<Positions>>;
}

export function linkGraph(notes: LinkNotes): LinkGraph {
  return {
    notes,
    keys: lazily(() => {
      const holders = new Map<string, Positions>();
      const idHolders = new Map<string, Positions>();
      for (let position = 0; position < notes.count; position += 1) {
        const fields = notes.fieldsAt(position);
        if (!fields) continue;
        // Without a set per entity: a position is added once however many of its keys repeat.
        forEachLinkKey(fields, (key) =>
          holders.set(key, withPosition(holders.get(key), position)),
        );
        idHolders.set(
          fields.id,
          withPosition(idHolders.get(fields.id), position),
        );
      }
      return {
        holders: LayeredMap.of(holders),
        idHolders: LayeredMap.of(idHolders),
      };
    }),
    linkers: lazily(() => {
      const linkers = new Map<string, Positions>();
      for (let position = 0; position < notes.count; position += 1) {
        if (!notes.fieldsAt(position)) continue;
        for (const target of notes.wikilinksAt(position)) {
          const key = linkKey(target);
          const before = linkers.get(key);
          // Positions come in order: a note's later links by the same key add nothing.
          if (lastOf(before) !== position)
            linkers.set(key, withPosition(before, position));
        }
      }
      return LayeredMap.of(linkers);
    }),
  };
}

/**
 * The ids of the entities linking to the entity at `position`, one per linking note in snapshot order,
 * notes sharing an id counting once.
 */
export function backlinksAt(graph: LinkGraph, position: number): string[] {
  const fields = graph.notes.fieldsAt(position);
  if (!fields) return [];
  const { holders, idHolders } = graph.keys();
  const linkers = graph.linkers();
  const linking = new Set<number>();
  for (const key of linkKeysOf(fields))
    if (lastOf(holders.get(key)) === position)
      for (const at of asList(linkers.get(key))) linking.add(at);
  const ids: string[] = [];
  for (const at of [...linking].sort((left, right) => left - right)) {
    const id = graph.notes.fieldsAt(at)!.id;
    const shared = asList(idHolders.get(id)).length > 1;
    if (!shared || !ids.includes(id)) ids.push(id);
  }
  return ids;
}

/** Whether any entity answers to the key of `target`. */
export function resolves(graph: LinkGraph, target: string): boolean {
  return graph.keys().holders.has(linkKey(target));
}

/** The notes of `before` with the note at `position` changed, and its old and new wikilinks. */
export interface NoteChange {
  readonly position: number;
  readonly notes: LinkNotes;
  readonly wikilinksBefore: readonly string[];
  readonly wikilinksAfter: readonly string[];
}

const sameSet = (left: ReadonlySet<string>, right: ReadonlySet<string>) =>
  left.size === right.size && [...left].every((key) => right.has(key));

function keyChanges(
  map: LayeredMap<Positions>,
  removed: Iterable<string>,
  added: Iterable<string>,
  position: number,
): Map<string, Positions | undefined> {
  const changes = new Map<string, Positions | undefined>();
  for (const key of removed)
    changes.set(key, withoutPosition(map.get(key), position));
  for (const key of added)
    changes.set(
      key,
      withPosition(
        changes.has(key) ? changes.get(key) : map.get(key),
        position,
      ),
    );
  return changes;
}

/**
 * The graph of `before` with one note changed, and the entities (positions) whose backlinks can differ
 * between the two besides the changed note itself: the targets of its old and new links, the entities a
 * key it gained or lost named before or names now. Every other entity keeps its backlinks: notes sharing an
 * id count once in a list only where they link to the same note, so an id that starts or stops being
 * shared changes only lists the changed note is, or was, in.
 */
export function touchedByChange(
  before: LinkGraph,
  change: NoteChange,
): { readonly graph: LinkGraph; readonly touched: ReadonlySet<number> } {
  const { position, notes } = change;
  const old = before.notes.fieldsAt(position);
  const now = notes.fieldsAt(position);
  const oldKeys = old ? linkKeysOf(old) : new Set<string>();
  const newKeys = now ? linkKeysOf(now) : new Set<string>();
  const keys0 = before.keys();
  const removedKeys = [...oldKeys].filter((key) => !newKeys.has(key));
  const addedKeys = [...newKeys].filter((key) => !oldKeys.has(key));
  const holders = keys0.holders.with(
    keyChanges(keys0.holders, removedKeys, addedKeys, position),
  );
  const idHolders =
    old?.id === now?.id
      ? keys0.idHolders
      : keys0.idHolders.with(
          keyChanges(
            keys0.idHolders,
            old ? [old.id] : [],
            now ? [now.id] : [],
            position,
          ),
        );
  const oldLinks = new Set(
    old ? change.wikilinksBefore.map((target) => linkKey(target)) : [],
  );
  const newLinks = new Set(
    now ? change.wikilinksAfter.map((target) => linkKey(target)) : [],
  );
  const graph: LinkGraph = {
    notes,
    keys: () => ({ holders, idHolders }),
    linkers: lazily(() => {
      const linkers = before.linkers();
      return linkers.with(
        keyChanges(
          linkers,
          [...oldLinks].filter((key) => !newLinks.has(key)),
          [...newLinks].filter((key) => !oldLinks.has(key)),
          position,
        ),
      );
    }),
  };

  const touched = new Set<number>();
  const add = (at: number | undefined) => {
    if (at !== undefined) touched.add(at);
  };
  const targetsBefore = (key: string) => add(lastOf(keys0.holders.get(key)));
  const targetsAfter = (key: string) => add(lastOf(holders.get(key)));
  for (const key of [...removedKeys, ...addedKeys]) {
    if (lastOf(keys0.holders.get(key)) === lastOf(holders.get(key))) continue;
    targetsBefore(key);
    targetsAfter(key);
  }
  if (old?.id !== now?.id || !sameSet(oldLinks, newLinks)) {
    oldLinks.forEach(targetsBefore);
    newLinks.forEach(targetsAfter);
  }
  touched.delete(position);
  return { graph, touched };
}
