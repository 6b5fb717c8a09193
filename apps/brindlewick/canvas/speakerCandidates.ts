/** Which speakers the speaker menu lists, grouped and sorted, for a search text. */
import type { SpeakerOptionView } from "./nodeEditors";

export type SpeakerGroup = "Characters" | "Items" | "Other entities";

export interface SpeakerGroupView {
  readonly group: SpeakerGroup;
  readonly options: readonly SpeakerOptionView[];
}

export function speakerGroupOf(kind: string): SpeakerGroup {
  const lower = kind.toLowerCase();
  if (lower.includes("character") || lower.includes("speaker"))
    return "Characters";
  if (lower.includes("item") || lower.includes("inventory")) return "Items";
  return "Other entities";
}

const ORDER: readonly SpeakerGroup[] = [
  "Characters",
  "Items",
  "Other entities",
];

/** With a search: every option whose label or kind holds it; without: only the entities present in the event. */
export function speakerCandidates(
  options: readonly SpeakerOptionView[],
  presentEntityIds: readonly string[],
  search: string,
): SpeakerGroupView[] {
  const needle = search.trim().toLowerCase();
  const present = new Set(presentEntityIds);
  const matching = options.filter((option) =>
    needle
      ? option.label.toLowerCase().includes(needle) ||
        option.kind.toLowerCase().includes(needle)
      : present.has(option.id),
  );
  return ORDER.map((group) => ({
    group,
    options: matching
      .filter((option) => speakerGroupOf(option.kind) === group)
      .sort((a, b) => a.label.localeCompare(b.label)),
  })).filter((entry) => entry.options.length > 0);
}
