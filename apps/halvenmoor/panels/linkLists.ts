// The rows of the Links and Backlinks panels: the selected note's outgoing links and the notes linking to it.
import type { VaultEntity } from "../../universe/entity";
import type { VaultIndex } from "../model/vaultIndex";
import { wikilinkTargets } from "../model/wikilinkTargets";
import { linkKey, scanWikilinks } from "../../universe/wikilinks";

export interface OutgoingLink {
  readonly target: string;
  readonly name: string;
  readonly badge: string;
  readonly path?: string;
  readonly missing: boolean;
  readonly context: string;
}

export interface Backlink {
  readonly entity: VaultEntity;
  readonly context: string;
}

/** The first line of the body with a link to one of `keys`, compared by link key. */
function contextLine(
  body: string,
  keys: ReadonlySet<string>,
): string | undefined {
  for (const line of body.split(/\r?\n/)) {
    if (!line.includes("[[")) continue;
    if (scanWikilinks(line).some((link) => keys.has(linkKey(link.target))))
      return line.trim();
  }
  return undefined;
}

export function outgoingLinks(
  entity: VaultEntity | null | undefined,
  index: Pick<VaultIndex, "entities" | "markdownFiles"> | null,
): OutgoingLink[] {
  if (!entity || !index) return [];
  const resolve = wikilinkTargets(index);
  const byPath = new Map(
    index.entities.map((candidate) => [candidate.path, candidate]),
  );
  return entity.wikilinks.map((target) => {
    const path = resolve(target);
    const linked = path === undefined ? undefined : byPath.get(path);
    return {
      target,
      name: linked?.name ?? target,
      badge: linked?.type ?? (path === undefined ? "missing" : "note"),
      ...(path !== undefined ? { path } : {}),
      missing: path === undefined,
      context:
        contextLine(entity.body, new Set([linkKey(target)])) ?? `[[${target}]]`,
    };
  });
}

export function backlinksOf(
  entity: VaultEntity | null | undefined,
  allEntities: readonly VaultEntity[],
): Backlink[] {
  if (!entity) return [];
  const byId = new Map<string, VaultEntity>();
  for (const candidate of allEntities)
    if (!byId.has(candidate.id)) byId.set(candidate.id, candidate);
  const keys = new Set([entity.name, ...entity.aliases].map(linkKey));
  return entity.backlinks.flatMap((id) => {
    const linking = byId.get(id);
    if (!linking) return [];
    return [
      {
        entity: linking,
        context:
          contextLine(linking.body, keys) ??
          linking.body.split(/\r?\n/)[0]!.trim(),
      },
    ];
  });
}
