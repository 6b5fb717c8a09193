/** How much an event's script says: characters and words of its beats' texts, for the event node's counters. */
import {
  getBlockTranslations,
  pickLocalizedText,
  UNDETERMINED_LOCALE,
} from "../localisation";
import type { ScriptBlock, StoryEvent, StoryProject } from "../project";
import { indexScriptBlocks } from "../scriptBlocks";

export interface TextCounts {
  readonly characters: number;
  readonly words: number;
}

export interface TextCounter {
  count(event: StoryEvent): TextCounts;
}

interface CachedCounts extends TextCounts {
  readonly scripts: StoryProject["scriptDocuments"];
  readonly catalog: StoryProject["localizationCatalog"];
}

// Records are replaced, never changed: the counts of an event hold while the event, the scripts and the
// catalogue are the same objects, so a rebuild after an edit elsewhere recounts nothing.
const cache = new WeakMap<StoryEvent, CachedCounts>();

const WHITESPACE = /\s/;

function isSpace(code: number, text: string, index: number): boolean {
  if (code === 32 || (code >= 9 && code <= 13)) return true;
  return code > 127 && WHITESPACE.test(text[index]);
}

/** Code points, and the whitespace-separated pieces of an already trimmed text. */
function measure(text: string): TextCounts {
  let characters = 0;
  let words = 0;
  let inWord = false;
  for (let index = 0; index < text.length; index += 1) {
    const code = text.charCodeAt(index);
    // A low surrogate finishes a code point its high surrogate already counted.
    if (code < 0xdc00 || code > 0xdfff) characters += 1;
    const space = isSpace(code, text, index);
    if (!space && !inWord) words += 1;
    inWord = !space;
  }
  return { characters, words };
}

interface CachedBlockCounts extends TextCounts {
  readonly catalog: StoryProject["localizationCatalog"];
}

// A text edit replaces one block and, with it, the script list: the other blocks keep their counts.
const blockCache = new WeakMap<ScriptBlock, CachedBlockCounts>();

function blockCounts(
  project: StoryProject,
  scriptId: string,
  block: ScriptBlock,
  primary: string,
): TextCounts {
  const catalog = project.localizationCatalog;
  const cached = blockCache.get(block);
  if (cached && cached.catalog === catalog) return cached;
  // Without a catalogue or translations the lookup can only give the block's own text.
  const text =
    catalog === undefined && block.translations === undefined
      ? block.content
      : pickLocalizedText(
          getBlockTranslations(project, scriptId, block, primary),
          primary,
          primary,
        );
  const counts = { ...measure(text.trim()), catalog };
  blockCache.set(block, counts);
  return counts;
}

/** Each distinct script block of the event's beats (its own and its dialogues') once, in the catalogue's primary locale. */
export function textCounter(project: StoryProject): TextCounter {
  const catalog = project.localizationCatalog;
  const primary = catalog?.primaryLocale || UNDETERMINED_LOCALE;
  return {
    count(event) {
      const cached = cache.get(event);
      if (
        cached &&
        cached.scripts === project.scriptDocuments &&
        cached.catalog === project.localizationCatalog
      )
        return cached;
      const blocks = indexScriptBlocks(project);
      const seen = new Set<object>();
      let characters = 0;
      let words = 0;
      const beats =
        event.dialogues.length === 0
          ? event.dialogueBeats
          : [
              ...event.dialogueBeats,
              ...event.dialogues.flatMap((dialogue) => dialogue.beats),
            ];
      for (const beat of beats) {
        const block = blocks(beat.blockRef);
        if (!block || seen.has(block)) continue;
        seen.add(block);
        const counts = blockCounts(
          project,
          beat.blockRef.scriptId,
          block,
          primary,
        );
        characters += counts.characters;
        words += counts.words;
      }
      const counts = {
        characters,
        words,
        scripts: project.scriptDocuments,
        catalog: project.localizationCatalog,
      };
      cache.set(event, counts);
      return counts;
    },
  };
}
