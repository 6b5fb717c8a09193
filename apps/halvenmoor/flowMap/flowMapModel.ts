// The Flow Map's graph: notes, their wikilinks, hierarchy and tags, filtered by the graph settings.
import type { GraphSettings } from "../model/notesSettings";
import { isInDataFolder, noteBaseName } from "../../universe/notePath";
import type { VaultEntity } from "../../universe/entity";
import type { VaultFile } from "../../universe/vaultSnapshot";
import { wikilinkTargets } from "../model/wikilinkTargets";
import { linkKey, scanWikilinks } from "../../universe/wikilinks";

export type FlowNodeKind = "note" | "tag" | "unresolved";
export type FlowLinkType = "wikilink" | "hierarchy" | "tag";

export interface FlowNode {
  readonly id: string;
  readonly label: string;
  readonly type: string;
  readonly path?: string;
  readonly degree: number;
  readonly group: string;
  readonly tags: readonly string[];
  readonly aliases: readonly string[];
  readonly kind: FlowNodeKind;
  readonly unresolvedTarget?: string;
  readonly color: string;
}

export interface FlowLink {
  readonly source: string;
  readonly target: string;
  readonly type: FlowLinkType;
  readonly strength: number;
  readonly directed: boolean;
  readonly label?: string;
}

export interface FlowMap {
  readonly nodes: readonly FlowNode[];
  readonly links: readonly FlowLink[];
}

export interface GraphGroup {
  readonly id: string;
  readonly label: string;
  readonly query: string;
  readonly color: string;
}

export const linkColors: Readonly<Record<FlowLinkType, string>> = {
  wikilink: "#3f7f64",
  hierarchy: "#737b75",
  tag: "#7cc7a2",
};

/** Stored groups that carry the four texts a colour rule needs; anything else is ignored. */
export function readGraphGroups(stored: readonly unknown[]): GraphGroup[] {
  return stored.flatMap((value) => {
    if (typeof value !== "object" || value === null) return [];
    const { id, label, query, color } = value as Record<string, unknown>;
    return typeof id === "string" &&
      typeof label === "string" &&
      typeof query === "string" &&
      typeof color === "string"
      ? [{ id, label, query, color }]
      : [];
  });
}

export function typeColor(type: string): string {
  let hash = 0;
  for (let index = 0; index < type.length; index++)
    hash = type.charCodeAt(index) + ((hash << 5) - hash);
  return `hsl(${Math.abs(hash) % 360}, 60%, 55%)`;
}

/** What the map reads of a note's entity. */
export type FlowEntity = Pick<
  VaultEntity,
  "id" | "name" | "type" | "tags" | "aliases" | "parentId" | "path"
>;

/**
 * A note file as the map reads it: its text, or the wikilink targets already taken from it (by
 * `noteLinkTargets`), so that a text can be scanned once, when it arrives, and dropped.
 */
export type FlowNoteFile = Pick<VaultFile, "relativePath"> &
  (Pick<VaultFile, "content"> | { readonly linkTargets: readonly string[] });

/** What the map is built from: the universe's note files (in snapshot order) and their entities. */
export interface FlowMapSource {
  readonly markdownFiles: readonly FlowNoteFile[];
  readonly entities: readonly FlowEntity[];
}

/** The wikilink targets a note's text names, each once by its link key, in the order they first appear. */
export function noteLinkTargets(content: string): string[] {
  const seen = new Set<string>();
  const targets: string[] = [];
  for (const link of scanWikilinks(content)) {
    const key = linkKey(link.target);
    if (key === "" || seen.has(key)) continue;
    seen.add(key);
    targets.push(link.target);
  }
  return targets;
}

type NodeDraft = Omit<FlowNode, "degree" | "color">;

const searchText = (node: NodeDraft): string =>
  [
    node.label,
    node.path ?? "",
    node.type,
    ...node.tags.map((tag) => `#${tag}`),
    ...node.aliases,
  ]
    .join(" ")
    .toLowerCase();

export function groupMatches(node: NodeDraft, query: string): boolean {
  const wanted = query.trim().toLowerCase();
  if (wanted === "") return false;
  if (wanted.startsWith("tag:")) {
    const text = wanted.slice(4).trim().replace(/^#/, "");
    return node.tags.some((tag) => tag.toLowerCase().includes(text));
  }
  if (wanted.startsWith("type:"))
    return node.type.toLowerCase().includes(wanted.slice(5).trim());
  return [node.label, node.path ?? "", node.type, ...node.tags, ...node.aliases]
    .join(" ")
    .toLowerCase()
    .includes(wanted);
}

function nodeColor(node: NodeDraft, groups: readonly GraphGroup[]): string {
  const group = groups.find((candidate) => groupMatches(node, candidate.query));
  if (group) return group.color;
  if (node.kind === "unresolved") return "#d29922";
  if (node.kind === "tag") return "#7cc7a2";
  return typeColor(node.type);
}

/** A note file the map draws (and whose links it follows): no note of the data folder. */
export const isMapNote = (path: string): boolean =>
  path.endsWith(".md") && !isInDataFolder(path);

/**
 * What `buildFlowMap` reads of its settings and the active note, as one text: two calls over one source with
 * the same text give the same map. Drawing and force settings are left out.
 */
export function flowMapInputs(
  settings: GraphSettings,
  activePath: string | null,
): string {
  return JSON.stringify([
    settings.mode,
    settings.depth,
    settings.searchQuery,
    settings.showTags,
    settings.existingFilesOnly,
    settings.showOrphans,
    settings.showWikilinks,
    settings.showHierarchy,
    settings.showTagRelations,
    settings.groups,
    settings.mode === "local" ? activePath : null,
  ]);
}

/** Link types in the order `FlowLinkColumns.types` numbers them. */
export const linkTypes: readonly FlowLinkType[] = [
  "wikilink",
  "hierarchy",
  "tag",
];
const wikilinkType = 0;
const hierarchyType = 1;
const tagType = 2;

/**
 * A map's links as columns, each end a position in the node list: a hundred thousand link records with
 * text keys cost a build most of its time, and the worker sends these arrays as they are.
 */
export interface FlowLinkColumns {
  readonly sources: Uint32Array;
  readonly targets: Uint32Array;
  /** Index into `linkTypes`. */
  readonly types: Uint8Array;
  readonly strengths: Float64Array;
  readonly directed: Uint8Array;
  /** The labels of the links that carry one, by link position. */
  readonly labels: readonly (readonly [at: number, label: string])[];
}

export interface FlowMapColumns {
  readonly nodes: readonly FlowNode[];
  readonly links: FlowLinkColumns;
}

/** The links of `columns` as records, their ends named by node id. */
export function flowLinks(
  nodes: readonly FlowNode[],
  columns: FlowLinkColumns,
): FlowLink[] {
  const labels = new Map(columns.labels);
  return Array.from(columns.sources, (source, at) => {
    const label = labels.get(at);
    return {
      source: nodes[source]!.id,
      target: nodes[columns.targets[at]!]!.id,
      type: linkTypes[columns.types[at]!]!,
      strength: columns.strengths[at]!,
      directed: columns.directed[at] === 1,
      ...(label === undefined ? {} : { label }),
    };
  });
}

export function buildFlowMap(
  index: FlowMapSource,
  settings: GraphSettings,
  activePath: string | null,
): FlowMap {
  const { nodes, links } = buildFlowColumns(index, settings, activePath);
  return { nodes, links: flowLinks(nodes, links) };
}

/** The map of `buildFlowMap` with its links as columns. */
export function buildFlowColumns(
  index: FlowMapSource,
  settings: GraphSettings,
  activePath: string | null,
): FlowMapColumns {
  const entityByPath = new Map(
    index.entities.map((entity) => [entity.path, entity]),
  );
  let nodes: NodeDraft[] = [];
  const resolve = wikilinkTargets(index);

  // The note nodes come first, in snapshot order: a note's node is its position among the map's notes.
  const noteFiles = index.markdownFiles.filter((file) =>
    isMapNote(file.relativePath),
  );
  const noteAt = new Map<string, number>();
  for (const file of noteFiles) {
    const path = file.relativePath;
    const entity = entityByPath.get(path);
    const type = entity?.type ?? "note";
    noteAt.set(
      path,
      nodes.push({
        id: path,
        label: entity?.name ?? noteBaseName(path),
        type,
        path,
        group: type,
        tags: entity?.tags ?? [],
        aliases: entity?.aliases ?? [],
        kind: "note",
      }) - 1,
    );
  }
  const noteCount = nodes.length;

  let sources: number[] = [];
  let targets: number[] = [];
  let types: number[] = [];
  let strengths: number[] = [];
  let labels = new Map<number, string>();
  // Each kind of link below is added once per pair by its own loop: no set of every link is needed.
  const addLink = (
    source: number,
    target: number,
    type: number,
    strength: number,
    label?: string,
  ) => {
    if (label !== undefined) labels.set(sources.length, label);
    sources.push(source);
    targets.push(target);
    types.push(type);
    strengths.push(strength);
  };

  if (settings.showWikilinks) {
    const unresolvedAt = new Map<string, number>();
    // Many notes name the same targets: each written target is resolved once (-1: to no node).
    const resolved = new Map<string, number>();
    // Two targets of one note may name the same note: a note's link to a node is added once.
    const linked = new Set<number>();
    noteFiles.forEach((file, source) => {
      linked.clear();
      const written =
        "linkTargets" in file
          ? file.linkTargets
          : noteLinkTargets(file.content);
      for (const name of written) {
        let target = resolved.get(name);
        if (target === undefined) {
          const found = resolve(name);
          // A note of the data folder is no node of the map: its links stay unresolved here.
          target = (found === undefined ? undefined : noteAt.get(found)) ?? -1;
          resolved.set(name, target);
        }
        if (target >= 0) {
          if (target !== source && !linked.has(target)) {
            linked.add(target);
            addLink(source, target, wikilinkType, 1);
          }
          continue;
        }
        if (settings.existingFilesOnly) continue;
        const id = `unresolved:${linkKey(name)}`;
        let at = unresolvedAt.get(id);
        if (at === undefined) {
          at =
            nodes.push({
              id,
              label: name,
              type: "unresolved",
              group: "unresolved",
              tags: [],
              aliases: [],
              kind: "unresolved",
              unresolvedTarget: name,
            }) - 1;
          unresolvedAt.set(id, at);
        }
        if (!linked.has(at)) {
          linked.add(at);
          addLink(source, at, wikilinkType, 1);
        }
      }
    });
  }

  if (settings.showHierarchy) {
    const entityById = new Map<string, FlowEntity>();
    const linked = new Set<number>();
    for (const entity of index.entities)
      if (!entityById.has(entity.id)) entityById.set(entity.id, entity);
    for (const entity of index.entities) {
      const parent =
        entity.parentId === undefined
          ? undefined
          : entityById.get(entity.parentId);
      if (!parent) continue;
      const from = noteAt.get(parent.path);
      const to = noteAt.get(entity.path);
      if (from === undefined || to === undefined || from === to) continue;
      const pair = from * noteCount + to;
      if (linked.has(pair)) continue;
      linked.add(pair);
      addLink(from, to, hierarchyType, 0.75);
    }
  }

  if (settings.showTags) {
    const tagAt = new Map<string, number>();
    // Tags that differ in case only are one tag node, linked once.
    const linked = new Set<number>();
    for (let note = 0; note < noteCount; note++) {
      linked.clear();
      for (const tag of nodes[note]!.tags) {
        const id = `tag:${tag.toLowerCase()}`;
        let at = tagAt.get(id);
        if (at === undefined) {
          at =
            nodes.push({
              id,
              label: `#${tag}`,
              type: "tag",
              group: "tag",
              tags: [],
              aliases: [],
              kind: "tag",
            }) - 1;
          tagAt.set(id, at);
        }
        if (linked.has(at)) continue;
        linked.add(at);
        addLink(note, at, tagType, 0.5);
      }
    }
  }

  if (settings.showTagRelations) {
    const holders = new Map<string, number[]>();
    for (let note = 0; note < noteCount; note++)
      for (const tag of new Set(nodes[note]!.tags)) {
        const list = holders.get(tag);
        if (list) list.push(note);
        else holders.set(tag, [note]);
      }
    for (let note = 0; note < noteCount; note++) {
      const shared = new Map<number, string[]>();
      for (const tag of new Set(nodes[note]!.tags))
        for (const other of holders.get(tag) ?? [])
          if (other > note) {
            const list = shared.get(other);
            if (list) list.push(tag);
            else shared.set(other, [tag]);
          }
      for (const [other, tags] of [...shared].sort((a, b) => a[0] - b[0]))
        addLink(note, other, tagType, tags.length, tags.join(", "));
    }
  }

  const keepNodes = (keep: (node: NodeDraft, at: number) => boolean) => {
    const movedTo = new Int32Array(nodes.length).fill(-1);
    const kept: NodeDraft[] = [];
    nodes.forEach((node, at) => {
      if (keep(node, at)) movedTo[at] = kept.push(node) - 1;
    });
    nodes = kept;
    const next = {
      sources: [] as number[],
      targets: [] as number[],
      types: [] as number[],
      strengths: [] as number[],
      labels: new Map<number, string>(),
    };
    sources.forEach((source, at) => {
      const from = movedTo[source]!;
      const to = movedTo[targets[at]!]!;
      if (from < 0 || to < 0) return;
      const label = labels.get(at);
      if (label !== undefined) next.labels.set(next.sources.length, label);
      next.sources.push(from);
      next.targets.push(to);
      next.types.push(types[at]!);
      next.strengths.push(strengths[at]!);
    });
    ({ sources, targets, types, strengths, labels } = next);
  };

  const query = settings.searchQuery.trim().toLowerCase();
  if (query !== "") keepNodes((node) => searchText(node).includes(query));

  const active =
    settings.mode === "local" && activePath !== null
      ? nodes.findIndex((node) => node.id === activePath)
      : -1;
  if (active >= 0) {
    const neighbours: number[][] = nodes.map(() => []);
    sources.forEach((source, at) => {
      neighbours[source]!.push(targets[at]!);
      neighbours[targets[at]!]!.push(source);
    });
    const reached = new Uint8Array(nodes.length);
    reached[active] = 1;
    let frontier = [active];
    for (let step = 0; step < settings.depth && frontier.length > 0; step++) {
      const next: number[] = [];
      for (const at of frontier)
        for (const neighbour of neighbours[at]!)
          if (!reached[neighbour]) {
            reached[neighbour] = 1;
            next.push(neighbour);
          }
      frontier = next;
    }
    keepNodes((_, at) => reached[at] === 1);
  }

  const degrees = () => {
    const degree = new Uint32Array(nodes.length);
    sources.forEach((source, at) => {
      degree[source]! += 1;
      degree[targets[at]!]! += 1;
    });
    return degree;
  };
  let degree = degrees();
  if (!settings.showOrphans) {
    keepNodes((_, at) => degree[at]! > 0);
    degree = degrees();
  }

  const directed = new Uint8Array(types.length);
  types.forEach((type, at) => {
    directed[at] = type === tagType ? 0 : 1;
  });
  const groups = readGraphGroups(settings.groups);
  return {
    nodes: nodes.map((node, at) => ({
      ...node,
      degree: degree[at]!,
      color: nodeColor(node, groups),
    })),
    links: {
      sources: Uint32Array.from(sources),
      targets: Uint32Array.from(targets),
      types: Uint8Array.from(types),
      strengths: Float64Array.from(strengths),
      directed,
      labels: [...labels],
    },
  };
}
