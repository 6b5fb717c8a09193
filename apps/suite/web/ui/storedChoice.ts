// A select shows only what is stored. A browser shows the first option when the value is not among the
// options, so a note's "canon" status would read as "Draft": the stored value is offered as a choice of
// its own instead, and an empty value as an empty choice.

export interface SelectChoice {
  readonly value: string;
  readonly label: string;
}

/** The extra choice a select needs to show `stored`; null when `stored` is already among `choices`. */
export function storedChoice(
  choices: readonly { readonly value: string }[],
  stored: string,
  label: string = stored,
): SelectChoice | null {
  if (choices.some((choice) => choice.value === stored)) return null;
  return { value: stored, label: stored === "" ? "" : label };
}
