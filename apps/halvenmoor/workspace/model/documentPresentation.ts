// The presentation header of a document: shown for a note of a defined type that has a portrait or a cover
// image in the variant it shows; it then carries the note's title in place of the editor's own header.
import type { FrontmatterData } from "../../../universe/frontMatter";
import { effectiveValues } from "../../inspector/variants";
import type { PropertiesConfig } from "../../model/propertiesConfig";
import { getPresentationValue } from "../../model/propertiesPresentation";
import { findEntityType } from "../../model/propertiesQueries";

export interface DocumentPresentation {
  /** The title shown as the heading. */
  readonly name: string;
  readonly typeLabel: string;
  /** Image paths as the note stores them, for the image loader. */
  readonly portrait?: string;
  readonly cover?: string;
}

export interface PresentedNote {
  /** The note's front matter as read from its current text. */
  readonly data: FrontmatterData;
  /** The entity's type and name (the name is the fallback title). */
  readonly type: string;
  readonly name: string;
}

/** The header of a note in a variant, or null when the note gets the editor's own header. */
export function documentPresentation(
  config: PropertiesConfig | undefined,
  note: PresentedNote,
  variantId: string,
): DocumentPresentation | null {
  if (!config) return null;
  const definition = findEntityType(config, note.type);
  if (!definition) return null;
  const values = effectiveValues(note.data, variantId);
  const portrait = getPresentationValue(config, note.type, values, "portrait");
  const cover = getPresentationValue(config, note.type, values, "cover");
  if (portrait === undefined && cover === undefined) return null;
  // A blank name would leave the header without a title: the entity's name stands in.
  const name =
    typeof values.name === "string" && values.name.trim() !== ""
      ? values.name
      : note.name;
  return {
    name,
    typeLabel: definition.label,
    ...(portrait === undefined ? {} : { portrait }),
    ...(cover === undefined ? {} : { cover }),
  };
}
