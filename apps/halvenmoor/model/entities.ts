// Notes -> entities, with their findings, resolved wikilinks, backlinks and type counts.
import { compareText } from "./collation";
import { findingFor, type Finding } from "./findings";
import { readNoteFrontmatter } from "../../universe/frontMatter";
import { noteBaseName } from "./notePath";
import type { PropertiesConfig } from "./propertiesConfig";
import { prepareTaxonomyCheck } from "./taxonomyFindings";
import { entityFromNote, type VaultEntity } from "./vaultEntity";
import type { VaultFile } from "./vaultSnapshot";
import { linkKey } from "./wikilinks";

export interface EntitiesResult {
  /** Sorted by name. */
  readonly entities: VaultEntity[];
  readonly findings: Finding[];
  readonly typeCounts: Record<string, number>;
}

const requiredKeys = ["id", "type", "name"] as const;

/** Key -> entity; the note later in path order wins a shared key. */
export function buildLinkMap(
  entities: readonly VaultEntity[],
): Map<string, VaultEntity> {
  const linkMap = new Map<string, VaultEntity>();
  for (const entity of entities) {
    linkMap.set(linkKey(entity.id), entity);
    linkMap.set(linkKey(entity.name), entity);
    linkMap.set(linkKey(noteBaseName(entity.path)), entity);
    for (const alias of entity.aliases) linkMap.set(linkKey(alias), entity);
  }
  return linkMap;
}

export function buildEntities(
  markdownFiles: readonly VaultFile[],
  config?: PropertiesConfig,
): EntitiesResult {
  const findings: Finding[] = [];
  const parsed: VaultEntity[] = [];
  const taxonomy = config ? prepareTaxonomyCheck(config) : undefined;

  for (const file of markdownFiles) {
    const path = file.relativePath;
    if (path.endsWith("README.md")) continue;
    if (!file.content.startsWith("---")) {
      findings.push(findingFor.missingFrontmatter(path));
      continue;
    }
    const note = readNoteFrontmatter(file.content);
    if (!note.ok) {
      findings.push(findingFor.unparsableFrontmatter(path, note.message));
      continue;
    }
    for (const key of requiredKeys) {
      if (!(Object.hasOwn(note.data, key) && note.data[key]))
        findings.push(findingFor.missingRequiredField(path, key));
    }
    const entity = entityFromNote(file, note.data, note.content);
    parsed.push(entity);
    if (taxonomy) findings.push(...taxonomy.check(entity));
  }

  const byId = new Map<string, VaultEntity[]>();
  for (const entity of parsed) {
    const holders = byId.get(entity.id);
    if (holders) holders.push(entity);
    else byId.set(entity.id, [entity]);
  }
  for (const [id, holders] of byId) {
    if (holders.length > 1)
      for (const holder of holders)
        findings.push(findingFor.duplicateId(holder.path, id));
  }

  const linkMap = buildLinkMap(parsed);
  const backlinks = new Map<VaultEntity, Set<string>>();
  for (const entity of parsed) {
    for (const target of entity.wikilinks) {
      const resolved = linkMap.get(linkKey(target));
      if (!resolved) {
        findings.push(findingFor.brokenWikilink(entity.path, target));
        continue;
      }
      // One backlink per linking note, however many of its links reach the same note.
      let linking = backlinks.get(resolved);
      if (!linking) backlinks.set(resolved, (linking = new Set()));
      linking.add(entity.id);
    }
  }

  for (const entity of parsed) {
    if (entity.parentId !== undefined && !byId.has(entity.parentId))
      findings.push(findingFor.missingParent(entity.path, entity.parentId));
    for (const childId of entity.childrenIds) {
      if (!byId.has(childId))
        findings.push(findingFor.missingChild(entity.path, childId));
    }
  }

  const typeCounts = new Map<string, number>();
  for (const entity of parsed)
    typeCounts.set(entity.type, (typeCounts.get(entity.type) ?? 0) + 1);

  const entities = parsed
    .map((entity) => {
      const linking = backlinks.get(entity);
      return linking ? { ...entity, backlinks: [...linking] } : entity;
    })
    .sort((left, right) => compareText(left.name, right.name));
  return { entities, findings, typeCounts: Object.fromEntries(typeCounts) };
}
