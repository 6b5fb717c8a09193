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

/** What the map is built from: the universe's note files (in snapshot order) and their entities. */
export interface FlowMapSource {
  readonly markdownFiles: readonly Pick<
    VaultFile,
    "relativePath" | "content"
  >[];
  readonly entities: readonly FlowEntity[];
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

export function buildFlowMap(
  index: FlowMapSource,
  settings: GraphSettings,
  activePath: string | null,
): FlowMap {
  const entityByPath = new Map(
    index.entities.map((entity) => [entity.path, entity]),
  );
  let nodes: NodeDraft[] = [];
  const nodeIds = new Set<string>();
  const resolve = wikilinkTargets(index);

  const noteFiles = index.markdownFiles.filter((file) =>
    isMapNote(file.relativePath),
  );
  for (const file of noteFiles) {
    const path = file.relativePath;
    const entity = entityByPath.get(path);
    const stem = noteBaseName(path);
    const type = entity?.type ?? "note";
    nodes.push({
      id: path,
      label: entity?.name ?? stem,
      type,
      path,
      group: type,
      tags: entity?.tags ?? [],
      aliases: entity?.aliases ?? [],
      kind: "note",
    });
    nodeIds.add(path);
  }

  let links: FlowLink[] = [];
  const linkSeen = new Set<string>();
  const addLink = (link: FlowLink) => {
    const key = `${link.source}\u0000${link.target}\u0000${link.type}`;
    if (linkSeen.has(key)) return;
    linkSeen.add(key);
    links.push(link);
  };

  if (settings.showWikilinks) {
    const unresolved = new Set<string>();
    for (const file of noteFiles) {
      for (const link of scanWikilinks(file.content)) {
        const key = linkKey(link.target);
        if (key === "") continue;
        const found = resolve(link.target);
        // A note of the data folder is no node of the map: its links stay unresolved here.
        const target =
          found !== undefined && nodeIds.has(found) ? found : undefined;
        if (target !== undefined) {
          if (target !== file.relativePath)
            addLink({
              source: file.relativePath,
              target,
              type: "wikilink",
              strength: 1,
              directed: true,
            });
          continue;
        }
        if (settings.existingFilesOnly) continue;
        const id = `unresolved:${key}`;
        if (!unresolved.has(id)) {
          unresolved.add(id);
          nodes.push({
            id,
            label: link.target,
            type: "unresolved",
            group: "unresolved",
            tags: [],
            aliases: [],
            kind: "unresolved",
            unresolvedTarget: link.target,
          });
        }
        addLink({
          source: file.relativePath,
          target: id,
          type: "wikilink",
          strength: 1,
          directed: true,
        });
      }
    }
  }

  if (settings.showHierarchy) {
    const entityById = new Map<string, FlowEntity>();
    for (const entity of index.entities)
      if (!entityById.has(entity.id)) entityById.set(entity.id, entity);
    for (const entity of index.entities) {
      const parent =
        entity.parentId === undefined
          ? undefined
          : entityById.get(entity.parentId);
      if (
        parent &&
        nodeIds.has(parent.path) &&
        nodeIds.has(entity.path) &&
        parent.path !== entity.path
      )
        addLink({
          source: parent.path,
          target: entity.path,
          type: "hierarchy",
          strength: 0.75,
          directed: true,
        });
    }
  }

  const noteNodes = nodes.filter((node) => node.kind === "note");
  if (settings.showTags) {
    const tagNodes = new Set<string>();
    for (const note of noteNodes) {
      for (const tag of note.tags) {
        const id = `tag:${tag.toLowerCase()}`;
        if (!tagNodes.has(id)) {
          tagNodes.add(id);
          nodes.push({
            id,
            label: `#${tag}`,
            type: "tag",
            group: "tag",
            tags: [],
            aliases: [],
            kind: "tag",
          });
        }
        addLink({
          source: note.id,
          target: id,
          type: "tag",
          strength: 0.5,
          directed: false,
        });
      }
    }
  }

  if (settings.showTagRelations) {
    const holders = new Map<string, number[]>();
    noteNodes.forEach((note, position) => {
      for (const tag of new Set(note.tags)) {
        const list = holders.get(tag);
        if (list) list.push(position);
        else holders.set(tag, [position]);
      }
    });
    noteNodes.forEach((note, position) => {
      const shared = new Map<number, string[]>();
      for (const tag of new Set(note.tags))
        for (const other of holders.get(tag) ?? [])
          if (other > position) {
            const list = shared.get(other);
            if (list) list.push(tag);
            else shared.set(other, [tag]);
          }
      for (const [other, tags] of [...shared].sort((a, b) => a[0] - b[0]))
        addLink({
          source: note.id,
          target: noteNodes[other]!.id,
          type: "tag",
          strength: tags.length,
          directed: false,
          label: tags.join(", "),
        });
    });
  }

  const keepNodes = (keep: (node: NodeDraft) => boolean) => {
    nodes = nodes.filter(keep);
    const kept = new Set(nodes.map((node) => node.id));
    links = links.filter(
      (link) => kept.has(link.source) && kept.has(link.target),
    );
  };

  const query = settings.searchQuery.trim().toLowerCase();
  if (query !== "") keepNodes((node) => searchText(node).includes(query));

  if (
    settings.mode === "local" &&
    activePath !== null &&
    nodes.some((node) => node.id === activePath)
  ) {
    const neighbours = new Map<string, string[]>();
    const connect = (from: string, to: string) => {
      const list = neighbours.get(from);
      if (list) list.push(to);
      else neighbours.set(from, [to]);
    };
    for (const link of links) {
      connect(link.source, link.target);
      connect(link.target, link.source);
    }
    const reached = new Set([activePath]);
    let frontier = [activePath];
    for (let step = 0; step < settings.depth && frontier.length > 0; step++) {
      const next: string[] = [];
      for (const id of frontier)
        for (const neighbour of neighbours.get(id) ?? [])
          if (!reached.has(neighbour)) {
            reached.add(neighbour);
            next.push(neighbour);
          }
      frontier = next;
    }
    keepNodes((node) => reached.has(node.id));
  }

  const degree = new Map<string, number>();
  for (const link of links) {
    degree.set(link.source, (degree.get(link.source) ?? 0) + 1);
    degree.set(link.target, (degree.get(link.target) ?? 0) + 1);
  }
  if (!settings.showOrphans) keepNodes((node) => degree.has(node.id));

  const groups = readGraphGroups(settings.groups);
  return {
    nodes: nodes.map((node) => ({
      ...node,
      degree: degree.get(node.id) ?? 0,
      color: nodeColor(node, groups),
    })),
    links,
  };
}
