/** Finding a beat's script block by its reference without scanning every document for every beat. */
import type { BlockRef, ScriptBlock, StoryProject } from "./project";

export type ScriptBlockLookup = (
  blockRef: BlockRef | undefined,
) => ScriptBlock | undefined;

// Script lists are replaced, never changed, so an index stays valid for as long as its list is current: the
// canvas rebuilds after every commit, and most commits leave the scripts alone.
const indexes = new WeakMap<readonly unknown[], ScriptBlockLookup>();

export function indexScriptBlocks(project: StoryProject): ScriptBlockLookup {
  const known = indexes.get(project.scriptDocuments);
  if (known) return known;
  const lookup = buildIndex(project);
  indexes.set(project.scriptDocuments, lookup);
  return lookup;
}

function buildIndex(project: StoryProject): ScriptBlockLookup {
  const documents = new Map<string, Map<string, ScriptBlock>>();
  for (const document of project.scriptDocuments) {
    if (documents.has(document.id)) continue;
    const blocks = new Map<string, ScriptBlock>();
    for (const block of document.blocks)
      if (!blocks.has(block.id)) blocks.set(block.id, block);
    documents.set(document.id, blocks);
  }
  return (blockRef) =>
    blockRef
      ? documents.get(blockRef.scriptId)?.get(blockRef.blockId)
      : undefined;
}
