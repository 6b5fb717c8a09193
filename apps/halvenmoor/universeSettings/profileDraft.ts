// The universe profile as the settings dialog edits it, its language list, and the text written to
// `.orvanel/universe.json`.
import {
  buildLocaleList,
  createInventedLanguageTag,
  listLocaleOptions,
  normalizeLocaleNames,
  type LocaleOption,
} from "../../universe/locales";
import type { UniverseProfile } from "../../universe/universeProfile";
import { toJsonText } from "../../universe/jsonText";

export interface Localization {
  readonly primaryLocale: string;
  readonly locales: readonly string[];
  readonly localeNames?: Readonly<Record<string, string>>;
}

export interface ProfileDraft {
  readonly name: string;
  readonly icon: { readonly type: "preset" | "image"; readonly value: string };
  readonly localization: Localization;
}

export const presetIcons = ["book", "globe", "castle", "sparkles"] as const;

export function draftFromProfile(
  profile: UniverseProfile | undefined,
  displayName: string,
  browserLanguage: string,
): ProfileDraft {
  return {
    name: profile?.name ?? displayName,
    icon: profile?.icon ?? { type: "preset", value: "book" },
    localization: profile?.localization ?? {
      primaryLocale: browserLanguage,
      locales: [browserLanguage],
    },
  };
}

/** Every language change goes through here: the list rebuilt, the first one primary, names kept to the list. */
export function withLocales(
  tags: readonly string[],
  names: Readonly<Record<string, string>> | undefined,
): Localization {
  const locales = buildLocaleList(tags[0], tags);
  const localeNames = normalizeLocaleNames(names ?? {}, locales);
  return {
    primaryLocale: locales[0],
    locales,
    ...(localeNames ? { localeNames } : {}),
  };
}

const currentList = (localization: Localization | undefined): string[] =>
  localization
    ? buildLocaleList(localization.primaryLocale, localization.locales)
    : ["en"];

export function languageOptions(
  localization: Localization | undefined,
): LocaleOption[] {
  return listLocaleOptions(
    currentList(localization),
    localization?.localeNames,
  );
}

export function choosePrimaryLanguage(
  localization: Localization | undefined,
  tag: string,
): Localization {
  const list = currentList(localization);
  return withLocales(
    [tag, ...list.filter((item) => item !== tag)],
    localization?.localeNames,
  );
}

export function removeLanguage(
  localization: Localization | undefined,
  tag: string,
): Localization {
  return withLocales(
    currentList(localization).filter((item) => item !== tag),
    localization?.localeNames,
  );
}

export function addLanguage(
  localization: Localization | undefined,
  tag: string,
): Localization {
  return withLocales(
    [...currentList(localization), tag],
    localization?.localeNames,
  );
}

/** An invented language gets a private-use tag unique within the list, its name kept as the custom name. */
export function addInventedLanguage(
  localization: Localization | undefined,
  name: string,
): Localization {
  const list = currentList(localization);
  const tag = createInventedLanguageTag(name, list);
  return withLocales([...list, tag], {
    ...localization?.localeNames,
    [tag]: name.trim(),
  });
}

/** The profile file: name only when not blank, the icon as given, the languages rebuilt; other keys dropped. */
export function universeProfileFileText(
  draft: {
    readonly name: string;
    readonly icon: ProfileDraft["icon"];
    readonly localization?: Localization;
  },
  browserLanguage: string,
): string {
  const name = draft.name.trim();
  const localization = draft.localization
    ? withLocales(
        buildLocaleList(
          draft.localization.primaryLocale || browserLanguage || "en",
          draft.localization.locales,
        ),
        draft.localization.localeNames,
      )
    : undefined;
  const profile = {
    ...(name === "" ? {} : { name }),
    icon: draft.icon,
    ...(localization ? { localization } : {}),
  };
  return toJsonText(profile);
}
