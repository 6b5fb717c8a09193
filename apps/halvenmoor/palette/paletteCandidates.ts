// A cheap character-gram index that narrows a large entry list to the few records a fuzzy search can match, so
// the fuzzy scorer runs over hundreds of records per keystroke instead of every note of the universe.
//
// The filter is exact for an approximate match with at most k edits: such a match keeps at least m - k of the
// pattern's characters and all but 2k of its bigram positions, so a record lacking more than k distinct pattern
// characters or more than 2k distinct pattern bigrams cannot match.

/** Longest pattern the fuzzy scorer matches in one piece; longer ones are split and the bound no longer holds. */
const maxFilteredPattern = 32;

export interface WeightedText {
  readonly text: string;
  readonly weight: number;
}

export interface CandidateIndex {
  readonly size: number;
  /** Lower-cased searched texts per record, each with its key's weight. */
  readonly texts: readonly (readonly WeightedText[])[];
  readonly chars: ReadonlyMap<number, Uint32Array>;
  readonly bigrams: ReadonlyMap<number, Uint32Array>;
  /** The heaviest weight of any text: the most a substring match adds to a record's rank. */
  readonly topWeight: number;
}

function postings(lists: Map<number, number[]>): Map<number, Uint32Array> {
  return new Map(
    [...lists].map(([gram, records]) => [gram, Uint32Array.from(records)]),
  );
}

/** A character or a pair of characters as one number (UTF-16 code units, as the fuzzy scorer reads text). */
const charCode = (text: string, at: number) => text.charCodeAt(at);
const bigramCode = (text: string, at: number) =>
  text.charCodeAt(at) * 0x10000 + text.charCodeAt(at + 1);

export function buildCandidateIndex(
  records: readonly (readonly WeightedText[])[],
): CandidateIndex {
  const chars = new Map<number, number[]>();
  const bigrams = new Map<number, number[]>();
  // Each list gets a record once: its last entry is compared instead of keeping a set per record.
  const add = (lists: Map<number, number[]>, gram: number, record: number) => {
    const list = lists.get(gram);
    if (!list) lists.set(gram, [record]);
    else if (list[list.length - 1] !== record) list.push(record);
  };
  const texts = records.map((values, record) =>
    values.map(({ text, weight }) => {
      const lower = text.toLowerCase();
      for (let at = 0; at < lower.length; at++) {
        add(chars, charCode(lower, at), record);
        if (at + 1 < lower.length) add(bigrams, bigramCode(lower, at), record);
      }
      return { text: lower, weight };
    }),
  );
  return {
    size: records.length,
    texts,
    chars: postings(chars),
    bigrams: postings(bigrams),
    topWeight: records.reduce(
      (top, values) =>
        values.reduce(
          (heaviest, { weight }) => Math.max(heaviest, weight),
          top,
        ),
      0,
    ),
  };
}

function grams(pattern: string, width: 1 | 2): number[] {
  const found = new Set<number>();
  for (let at = 0; at + width <= pattern.length; at++)
    found.add(width === 1 ? charCode(pattern, at) : bigramCode(pattern, at));
  return [...found];
}

function countPresent(
  gramList: readonly number[],
  lists: ReadonlyMap<number, Uint32Array>,
  size: number,
): Uint16Array {
  // A gram every record holds ("note" in a universe of notes) counts once for all by a fill, not per record.
  let everywhere = 0;
  for (const gram of gramList)
    if (lists.get(gram)?.length === size) everywhere++;
  const counts = new Uint16Array(size).fill(everywhere);
  for (const gram of gramList) {
    const records = lists.get(gram);
    if (records && records.length !== size)
      for (const record of records) counts[record]!++;
  }
  return counts;
}

export interface CandidateQuery {
  readonly pattern: string;
  /** The fuzzy scorer's threshold: a match may have at most floor(threshold x length) edits. */
  readonly threshold: number;
  /** How many records to keep at most; the best by a cheap rank are kept. */
  readonly limit: number;
  /** Records kept whenever they pass the filter, whatever their rank (files the user opens often). */
  readonly keep?: ReadonlySet<number>;
}

/** Record numbers, ascending, that may match the pattern; at most `limit` plus the kept ones. */
export function findCandidates(
  index: CandidateIndex,
  query: CandidateQuery,
): number[] {
  const pattern = query.pattern.toLowerCase();
  const all = () => Array.from({ length: index.size }, (_, at) => at);
  if (pattern.length === 0 || pattern.length > maxFilteredPattern) return all();
  const edits = Math.floor(query.threshold * pattern.length);
  const charList = grams(pattern, 1);
  const bigramList = grams(pattern, 2);
  const needChars = charList.length - edits;
  const needBigrams = bigramList.length - 2 * edits;
  const charCounts = countPresent(charList, index.chars, index.size);
  const bigramCounts =
    needBigrams > 0
      ? countPresent(bigramList, index.bigrams, index.size)
      : undefined;

  // Tight loops over typed arrays, no callback per record: this runs on every keystroke over every file.
  const passing = new Uint32Array(index.size);
  let passed = 0;
  for (let record = 0; record < index.size; record++)
    if (
      charCounts[record]! >= needChars &&
      (!bigramCounts || bigramCounts[record]! >= needBigrams)
    )
      passing[passed++] = record;
  if (passed <= query.limit) return Array.from(passing.subarray(0, passed));

  // Too many: keep the best by a cheap rank (the pattern as a substring of a heavy key, then shared bigrams),
  // ties in record order. Only a record holding every bigram of the pattern can hold the pattern itself, so
  // the others skip the substring scan; and once `limit` records reach the highest rank there can be, no later
  // record can take their place.
  const presentBigrams =
    bigramCounts ??
    (bigramList.length > 0
      ? countPresent(bigramList, index.bigrams, index.size)
      : undefined);
  const bigramTotal = bigramList.length;
  const substringRank = (record: number) => {
    let best = 0;
    for (const { text, weight } of index.texts[record]!) {
      if (weight <= best) continue;
      const at = text.indexOf(pattern);
      if (at >= 0) best = Math.max(best, weight * (at === 0 ? 1 : 0.9));
    }
    return best;
  };
  const highest = index.topWeight + (bigramCounts ? 1 : 0);
  // The ranks of the scanned records, in scan order (`passing` order).
  const ranks = new Float64Array(passed);
  let scanned = 0;
  let atHighest = 0;
  while (scanned < passed) {
    const record = passing[scanned]!;
    const value =
      (presentBigrams && presentBigrams[record] !== bigramTotal
        ? 0
        : substringRank(record)) +
      (bigramCounts ? bigramCounts[record]! / bigramTotal : 0);
    ranks[scanned++] = value;
    if (value === highest && ++atHighest === query.limit) break;
  }
  // The limit-th best rank by a numeric sort of the ranks alone; ties at that rank go in record order.
  const cut = ranks.slice(0, scanned).sort()[scanned - query.limit]!;
  let above = 0;
  for (let at = 0; at < scanned; at++) if (ranks[at]! > cut) above++;
  let atCut = query.limit - above;
  const chosen: number[] = [];
  for (let at = 0; at < scanned; at++) {
    const value = ranks[at]!;
    if (
      value > cut ||
      (value === cut && atCut-- > 0) ||
      query.keep?.has(passing[at]!)
    )
      chosen.push(passing[at]!);
  }
  // Kept records past the point where the scan stopped.
  if (scanned < passed && query.keep)
    for (let at = scanned; at < passed; at++)
      if (query.keep.has(passing[at]!)) chosen.push(passing[at]!);
  return chosen;
}
