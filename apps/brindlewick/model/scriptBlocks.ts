/** Finding a beat's script block by its reference without scanning every document for every beat. */
import type {
  BlockRef,
  ScriptBlock,
  ScriptDocument,
  StoryProject,
} from "./project";

export type ScriptBlockLookup = (
  blockRef: BlockRef | undefined,
) => ScriptBlock | undefined;

// Script lists and documents are replaced, never changed, so an index stays valid while its list (or document)
// is current: the canvas rebuilds after every commit, and a text edit replaces one document of many.
const documentIndexes = new WeakMap<
  readonly ScriptDocument[],
  ReadonlyMap<string, ScriptDocument>
>();
const blockIndexes = new WeakMap<
  ScriptDocument,
  ReadonlyMap<string, ScriptBlock>
>();
const lookups = new WeakMap<readonly ScriptDocument[], ScriptBlockLookup>();

/** The documents by id; the first of two that share an id wins. */
export function indexScriptDocuments(
  project: StoryProject,
): ReadonlyMap<string, ScriptDocument> {
  const known = documentIndexes.get(project.scriptDocuments);
  if (known) return known;
  const documents = new Map<string, ScriptDocument>();
  for (const document of project.scriptDocuments)
    if (!documents.has(document.id)) documents.set(document.id, document);
  documentIndexes.set(project.scriptDocuments, documents);
  return documents;
}

function blocksOf(document: ScriptDocument): ReadonlyMap<string, ScriptBlock> {
  const known = blockIndexes.get(document);
  if (known) return known;
  const blocks = new Map<string, ScriptBlock>();
  for (const block of document.blocks)
    if (!blocks.has(block.id)) blocks.set(block.id, block);
  blockIndexes.set(document, blocks);
  return blocks;
}

export function indexScriptBlocks(project: StoryProject): ScriptBlockLookup {
  const known = lookups.get(project.scriptDocuments);
  if (known) return known;
  const documents = indexScriptDocuments(project);
  const lookup: ScriptBlockLookup = (blockRef) => {
    const document = blockRef ? documents.get(blockRef.scriptId) : undefined;
    return document ? blocksOf(document).get(blockRef!.blockId) : undefined;
  };
  lookups.set(project.scriptDocuments, lookup);
  return lookup;
}
