// Presentation variants of a note: the `variants` mapping in its front matter (labels and property overrides)
// and the marked blocks of body text each variant owns.
import { isPlainMapping } from "../../universe/frontMatter";
import { editFrontmatter, parseFrontmatter } from "../model/frontMatterEdits";
import type { PropertiesConfig } from "../model/propertiesConfig";
import {
  getPropertyPath,
  getValueAtPath,
  hasValueAtPath,
} from "../model/propertiesQueries";

export const BASE_VARIANT = "base";
export const BASE_LABEL = "Base variant";
export const EMPTY_LABEL = "Variant labels cannot be empty.";
export const DUPLICATE_LABEL = "Variant labels must be unique within a note.";
export const BASE_NOT_DELETABLE = "The base variant cannot be deleted.";
export const NOT_OVERRIDABLE =
  "This property cannot be overridden by a variant.";
export const UNKNOWN_VARIANT = "Unknown variant.";

const fixedInVariants = new Set(["id", "type", "variants"]);

export interface VariantEntry {
  readonly id: string;
  readonly label: string;
  readonly overrides?: Readonly<Record<string, unknown>>;
}

export type VariantResult =
  | { readonly ok: true; readonly text: string; readonly id: string }
  | { readonly ok: false; readonly message: string };

/** Every usable variant, `base` first; entries that are not mappings or have no label are left out. */
export function readVariants(
  data: Readonly<Record<string, unknown>>,
): VariantEntry[] {
  const stored = isPlainMapping(data.variants) ? data.variants : {};
  const baseEntry = stored[BASE_VARIANT];
  const baseLabel =
    isPlainMapping(baseEntry) &&
    typeof baseEntry.label === "string" &&
    baseEntry.label.trim() !== ""
      ? baseEntry.label.trim()
      : BASE_LABEL;
  const others = Object.entries(stored).flatMap(
    ([id, entry]): VariantEntry[] => {
      if (
        id === BASE_VARIANT ||
        !isPlainMapping(entry) ||
        typeof entry.label !== "string" ||
        entry.label.trim() === ""
      )
        return [];
      return [
        isPlainMapping(entry.overrides)
          ? { id, label: entry.label.trim(), overrides: entry.overrides }
          : { id, label: entry.label.trim() },
      ];
    },
  );
  return [{ id: BASE_VARIANT, label: baseLabel }, ...others];
}

export function variantIdFromLabel(
  label: string,
  taken: Iterable<string>,
): string {
  const used = new Set(taken);
  const base =
    label
      .toLowerCase()
      .trim()
      .normalize("NFKD")
      .replace(/\p{M}+/gu, "")
      .replace(/[^a-z0-9._-]+/g, "-")
      .replace(/^-+|-+$/g, "") || "variant";
  if (!used.has(base)) return base;
  for (let n = 2; ; n += 1)
    if (!used.has(`${base}-${n}`)) return `${base}-${n}`;
}

const sameLabel = (left: string, right: string) =>
  left.localeCompare(right, undefined, { sensitivity: "accent" }) === 0;

function writeMapping(
  frontmatter: string,
  variants: readonly VariantEntry[],
): string {
  const mapping = Object.fromEntries(
    variants.map((variant) => [
      variant.id,
      variant.overrides && Object.keys(variant.overrides).length > 0
        ? { label: variant.label, overrides: variant.overrides }
        : { label: variant.label },
    ]),
  );
  return editFrontmatter(frontmatter, [{ path: ["variants"], value: mapping }])
    .text;
}

export function createVariant(
  frontmatter: string,
  label: string,
): VariantResult {
  const trimmed = label.trim();
  if (trimmed === "") return { ok: false, message: EMPTY_LABEL };
  const variants = readVariants(parseFrontmatter(frontmatter));
  if (variants.some((variant) => sameLabel(variant.label, trimmed)))
    return { ok: false, message: DUPLICATE_LABEL };
  const id = variantIdFromLabel(
    trimmed,
    variants.map((variant) => variant.id),
  );
  return {
    ok: true,
    id,
    text: writeMapping(frontmatter, [...variants, { id, label: trimmed }]),
  };
}

export function renameVariant(
  frontmatter: string,
  id: string,
  label: string,
): VariantResult {
  const trimmed = label.trim();
  const variants = readVariants(parseFrontmatter(frontmatter));
  if (trimmed === "" || !variants.some((variant) => variant.id === id))
    return { ok: false, message: EMPTY_LABEL };
  if (
    variants.some(
      (variant) => variant.id !== id && sameLabel(variant.label, trimmed),
    )
  )
    return { ok: false, message: DUPLICATE_LABEL };
  return {
    ok: true,
    id,
    text: writeMapping(
      frontmatter,
      variants.map((variant) =>
        variant.id === id ? { ...variant, label: trimmed } : variant,
      ),
    ),
  };
}

export function deleteVariantEntry(
  frontmatter: string,
  id: string,
): VariantResult {
  if (id === BASE_VARIANT) return { ok: false, message: BASE_NOT_DELETABLE };
  const variants = readVariants(parseFrontmatter(frontmatter));
  return {
    ok: true,
    id,
    text: writeMapping(
      frontmatter,
      variants.filter((variant) => variant.id !== id),
    ),
  };
}

function mergeDeep(
  target: Record<string, unknown>,
  source: Readonly<Record<string, unknown>>,
): Record<string, unknown> {
  const out: Record<string, unknown> = { ...target };
  for (const [key, value] of Object.entries(source)) {
    out[key] =
      isPlainMapping(value) && isPlainMapping(out[key])
        ? mergeDeep(out[key] as Record<string, unknown>, value)
        : structuredClone(value);
  }
  return out;
}

/** The values a variant shows: the front matter without `variants`, its overrides merged in at every depth. */
export function effectiveValues(
  data: Readonly<Record<string, unknown>>,
  variantId: string,
): Record<string, unknown> {
  const { variants: _variants, ...rest } = structuredClone(data) as Record<
    string,
    unknown
  >;
  if (variantId === BASE_VARIANT) return rest;
  const variant = readVariants(data).find((entry) => entry.id === variantId);
  return variant?.overrides ? mergeDeep(rest, variant.overrides) : rest;
}

export function isOverridden(
  data: Readonly<Record<string, unknown>>,
  config: PropertiesConfig,
  variantId: string,
  propertyId: string,
): boolean {
  if (variantId === BASE_VARIANT) return false;
  const variant = readVariants(data).find((entry) => entry.id === variantId);
  return (
    variant?.overrides !== undefined &&
    hasValueAtPath(variant.overrides, getPropertyPath(config, propertyId))
  );
}

export function valueInVariant(
  data: Readonly<Record<string, unknown>>,
  config: PropertiesConfig,
  variantId: string,
  propertyId: string,
): unknown {
  return getValueAtPath(
    effectiveValues(data, variantId),
    getPropertyPath(config, propertyId),
  );
}

/** Sets (or with undefined removes) a variant's override; emptied mappings, `overrides` included, go too. */
export function setOverride(
  frontmatter: string,
  config: PropertiesConfig,
  variantId: string,
  propertyId: string,
  value: unknown,
): VariantResult {
  if (variantId === BASE_VARIANT || fixedInVariants.has(propertyId))
    return { ok: false, message: NOT_OVERRIDABLE };
  if (
    !readVariants(parseFrontmatter(frontmatter)).some(
      (variant) => variant.id === variantId,
    )
  )
    return { ok: false, message: UNKNOWN_VARIANT };
  const path = [
    "variants",
    variantId,
    "overrides",
    ...getPropertyPath(config, propertyId),
  ];
  const result = editFrontmatter(frontmatter, [{ path, value }]);
  return result.ok
    ? { ok: true, id: variantId, text: result.text }
    : { ok: false, message: result.message };
}

export function canOverride(propertyId: string): boolean {
  return !fixedInVariants.has(propertyId);
}

// ---- body blocks

const idPart = "[A-Za-z0-9][A-Za-z0-9._-]*";
const openingPattern = new RegExp(
  `<!--\\s*orvanel:variant\\s+id=(?:"(${idPart})"|'(${idPart})')\\s*-->`,
  "g",
);
const closingPattern = /<!--\s*\/orvanel:variant\s*-->/;

export const openingMarker = (id: string): string =>
  `<!-- orvanel:variant id="${id}" -->`;
export const closingMarker = "<!-- /orvanel:variant -->";

/** The body without the blocks of exactly this variant (each with the line break before its opening marker). */
export function removeBlocks(body: string, id: string): string {
  let out = "";
  let from = 0;
  openingPattern.lastIndex = 0;
  for (
    let match = openingPattern.exec(body);
    match;
    match = openingPattern.exec(body)
  ) {
    if ((match[1] ?? match[2]) !== id || match.index < from) continue;
    const afterOpening = match.index + match[0].length;
    const closing = closingPattern.exec(body.slice(afterOpening));
    if (!closing) break;
    let start = match.index;
    if (body[start - 1] === "\n") start -= body[start - 2] === "\r" ? 2 : 1;
    out += body.slice(from, Math.max(start, from));
    from = afterOpening + closing.index + closing[0].length;
    openingPattern.lastIndex = from;
  }
  return out + body.slice(from);
}

/** A block typed in at the cursor, and where the cursor goes: inside it, on its empty line. */
export function blockAtCursor(id: string): {
  readonly text: string;
  readonly cursor: number;
} {
  const opening = `\n\n${openingMarker(id)}\n`;
  return { text: `${opening}\n${closingMarker}`, cursor: opening.length };
}

export function appendBlock(body: string, id: string): string {
  return `${body.trimEnd()}\n\n${openingMarker(id)}\n\n${closingMarker}\n`;
}
