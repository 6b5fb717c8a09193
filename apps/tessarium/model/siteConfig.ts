// The reader's site configuration, `.orvanel/.tessarium/settings.json`: read with its defaults, written back whole.
import { readerSiteConfigPath } from "../../universe/universeFiles";
import { toJsonText } from "../../universe/jsonText";

export const siteConfigPath = readerSiteConfigPath;

export interface ReaderSiteConfig {
  readonly specVersion: "0.1";
  readonly site?: { readonly title?: string; readonly description?: string; readonly coverImage?: string };
  readonly theme: { readonly preset: string; readonly accentColor: string };
  readonly navigation?: { readonly typeOrder?: readonly string[] };
  readonly publication: { readonly statuses: readonly string[] };
  readonly narrative: { readonly mode: "scenes-and-relations" };
  /** Keys this version does not know are kept so that writing the file back loses nothing. */
  readonly [key: string]: unknown;
}

export const defaultSiteConfig: ReaderSiteConfig = {
  specVersion: "0.1",
  theme: { preset: "midnight", accentColor: "#C89B3C" },
  publication: { statuses: ["canon"] },
  narrative: { mode: "scenes-and-relations" },
};

/** A site configuration that stops the site from being built; the shell shows its message. */
export class SiteConfigError extends Error {
  override readonly name = "SiteConfigError";
}

const mergedSections = ["site", "theme", "navigation", "publication", "narrative"] as const;

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function copyOfDefault(): ReaderSiteConfig {
  return structuredClone(defaultSiteConfig) as ReaderSiteConfig;
}

export function parseSiteConfig(text: string | undefined, path: string): ReaderSiteConfig {
  if (text === undefined) return copyOfDefault();
  let stored: unknown;
  try {
    stored = JSON.parse(text);
  } catch (error) {
    throw new SiteConfigError(`${path} must be valid JSON: ${(error as Error).message}`);
  }
  if (!isPlainObject(stored) || stored.specVersion !== "0.1") {
    throw new SiteConfigError(`${path} must set specVersion: "0.1".`);
  }
  const publication = stored.publication;
  if (isPlainObject(publication) && Array.isArray(publication.statuses) && publication.statuses.length === 0) {
    throw new SiteConfigError(`${path} publication.statuses cannot be empty.`);
  }
  const narrative = stored.narrative;
  if (isPlainObject(narrative) && narrative.mode !== undefined && narrative.mode !== "scenes-and-relations") {
    throw new SiteConfigError(`${path} has an unsupported narrative mode.`);
  }
  const merged: Record<string, unknown> = { ...copyOfDefault(), ...stored };
  const defaults = copyOfDefault() as Record<string, unknown>;
  for (const section of mergedSections) {
    const inner = stored[section];
    const fallback = defaults[section];
    if (isPlainObject(inner)) merged[section] = { ...(isPlainObject(fallback) ? fallback : {}), ...inner };
    else if (fallback === undefined) delete merged[section];
    else merged[section] = fallback;
  }
  return merged as ReaderSiteConfig;
}

export function serializeSiteConfig(config: ReaderSiteConfig): string {
  return toJsonText(config);
}

/** The statuses whose notes are published; a configuration without a usable list publishes canon alone. */
export function publishedStatusesOf(config: ReaderSiteConfig): readonly string[] {
  const statuses = (config.publication as { statuses?: unknown } | undefined)?.statuses;
  if (!Array.isArray(statuses)) return ["canon"];
  return statuses.filter((status): status is string => typeof status === "string");
}
