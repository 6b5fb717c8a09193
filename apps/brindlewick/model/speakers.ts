/** Speaker labels and the presentation variants a canon note may declare in its front matter. */
export const UNKNOWN_SPEAKER_ID = "__brindlewick_unknown_speaker__";

export function unknownSpeakerId(): string {
  return UNKNOWN_SPEAKER_ID;
}

export function speakerLabel(characterId: string | undefined, name?: string): string {
  if (!characterId) return "Narrator";
  if (characterId === UNKNOWN_SPEAKER_ID) return "???";
  return name || characterId;
}

export interface CanonVariant {
  readonly id: string;
  readonly label: string;
}

const VARIANT_ID = /^[A-Za-z0-9][A-Za-z0-9._-]*$/;

function isMapping(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function listCanonVariants(frontmatter: Readonly<Record<string, unknown>> | undefined): CanonVariant[] {
  const variants = isMapping(frontmatter?.variants) ? frontmatter.variants : {};
  const listed: CanonVariant[] = [];
  for (const [id, variant] of Object.entries(variants)) {
    if (!VARIANT_ID.test(id) || !isMapping(variant) || typeof variant.label !== "string" || variant.label.trim() === "") continue;
    listed.push({ id, label: variant.label.trim() });
  }
  const base = listed.find((variant) => variant.id === "base") ?? { id: "base", label: "Base" };
  return [base, ...listed.filter((variant) => variant.id !== "base")];
}

export function resolveCanonVariant(frontmatter: Readonly<Record<string, unknown>> | undefined, variantId: string | undefined): string {
  return listCanonVariants(frontmatter).some((variant) => variant.id === variantId) ? (variantId as string) : "base";
}

function deepMerge(base: unknown, overrides: unknown): unknown {
  if (!isMapping(base) || !isMapping(overrides)) return structuredClone(overrides);
  const merged: Record<string, unknown> = { ...base };
  for (const [key, value] of Object.entries(overrides)) merged[key] = deepMerge(base[key], value);
  return merged;
}

export function applyCanonVariant(
  frontmatter: Readonly<Record<string, unknown>>,
  variantId: string | undefined,
): Record<string, unknown> {
  const { variants, ...rest } = frontmatter;
  const copy = structuredClone(rest) as Record<string, unknown>;
  if (!variantId || variantId === "base" || !isMapping(variants)) return copy;
  const variant = variants[variantId];
  if (!isMapping(variant) || !isMapping(variant.overrides)) return copy;
  return deepMerge(copy, variant.overrides) as Record<string, unknown>;
}
