// The universe's name, icon and languages, written to the profile the three applications share.
import { toJsonText } from "../../universe/jsonText";
import {
  canonicalizeLocale,
  detectBrowserLocale,
  filterLocaleNames,
  localeList,
} from "../model/localisation";
import { asRecord } from "../model/recordAccess";
import {
  readStoryUniverseProfile,
  UNIVERSE_PROFILE_PATH,
  type StoryUniverseProfile,
} from "../model/storyCanonIndex";
import type { WriteResult } from "../storage/storySave";
import type { UniverseFilePayload } from "../storage/storyWorkspace";

export interface UniverseCustomization {
  readonly name: string;
  readonly icon?: { readonly type: "preset" | "image"; readonly value: string };
  readonly primaryLocale?: string;
  readonly locales?: readonly string[];
  readonly localeNames?: Readonly<Record<string, string>>;
}

export type ProfileWriter = (
  universePath: string,
  relativePath: string,
  content: string,
  expectedModifiedMs?: number | null,
) => Promise<WriteResult>;

export const PROFILE_CHANGED_ELSEWHERE =
  "The universe profile changed on disk since this universe was opened (the notes application or the reader may have changed it). Reopen the universe, then save the customization again.";

/**
 * Writes the customization over the profile as it was read, keeping every key this application does not
 * edit, and only while the file is still the one that was read: another application may have changed it.
 */
export async function saveUniverseCustomization(
  write: ProfileWriter,
  universePath: string | undefined,
  files: readonly UniverseFilePayload[],
  draft: UniverseCustomization,
  browserLocale: () => string = () => detectBrowserLocale(),
): Promise<{
  readonly profile: StoryUniverseProfile;
  readonly file: UniverseFilePayload;
}> {
  if (!universePath)
    throw new Error("Open a universe before saving its customization.");
  const seen = files.find(
    (file) => file.relativePath === UNIVERSE_PROFILE_PATH,
  );
  let stored: Record<string, unknown> = {};
  try {
    stored = seen ? { ...asRecord(JSON.parse(seen.content)) } : {};
  } catch {
    stored = {};
  }
  const name = draft.name.trim();
  const primary = canonicalizeLocale(draft.primaryLocale || browserLocale());
  const locales = localeList(primary, draft.locales ?? []);
  const localeNames = filterLocaleNames(
    Object.fromEntries(
      Object.entries(draft.localeNames ?? {}).map(([key, value]) => [
        key,
        value.trim(),
      ]),
    ),
    locales.slice(1),
  );
  const { name: _oldName, ...rest } = stored;
  const profile = {
    ...rest,
    ...(name !== "" ? { name } : {}),
    ...(draft.icon ? { icon: draft.icon } : {}),
    localization: {
      primaryLocale: primary,
      locales,
      ...(localeNames ? { localeNames } : {}),
    },
  };
  const content = toJsonText(profile);
  const result = await write(
    universePath,
    UNIVERSE_PROFILE_PATH,
    content,
    seen?.modifiedMs ?? null,
  );
  if (!result.ok) {
    throw new Error(
      result.modifiedMs !== null && seen
        ? PROFILE_CHANGED_ELSEWHERE
        : result.message || "Could not save universe profile.",
    );
  }
  const file: UniverseFilePayload = {
    relativePath: UNIVERSE_PROFILE_PATH,
    content,
    modifiedMs: result.modifiedMs,
  };
  return { profile: readStoryUniverseProfile([file], browserLocale)!, file };
}
