import { Plus } from "lucide-react";
import { useState } from "react";
import {
  hasOptions,
  isEntityReference,
  newOption,
  PROPERTY_VALUE_TYPES,
} from "../model/logicExplorer";
import type {
  LocalPropertyDetails,
  PropertyOption,
} from "../model/propertiesSchema";
import { commaList } from "../model/valueText";
import { placePopover, usePopoverDismiss } from "./usePopover";

export interface CreatePropertyPopoverProps {
  readonly anchor: HTMLElement;
  readonly onClose: () => void;
  readonly onCreateProperty: (
    label: string,
    valueType: string,
    details: LocalPropertyDetails,
  ) => void;
}

const EMPTY = {
  label: "",
  valueType: "text",
  description: "",
  required: false,
  icon: "",
  color: "",
  suggestedFolder: "",
  options: [] as PropertyOption[],
  targetTypes: "",
  appliesToTypes: "",
};

/** Only what was filled in goes with the new property. */
function filledDetails(form: typeof EMPTY): LocalPropertyDetails {
  const text = (value: string) =>
    value.trim() !== "" ? value.trim() : undefined;
  const list = (value: string) =>
    commaList(value).length > 0 ? commaList(value) : undefined;
  const details: Record<string, unknown> = {
    description: text(form.description),
    required: form.required ? true : undefined,
    icon: form.valueType === "entity-type" ? text(form.icon) : undefined,
    color: form.valueType === "entity-type" ? text(form.color) : undefined,
    suggestedFolder:
      form.valueType === "entity-type" ? text(form.suggestedFolder) : undefined,
    options:
      hasOptions(form.valueType) && form.options.length > 0
        ? form.options
        : undefined,
    targetTypes: isEntityReference(form.valueType)
      ? list(form.targetTypes)
      : undefined,
    appliesToTypes: list(form.appliesToTypes),
  };
  return Object.fromEntries(
    Object.entries(details).filter(([, value]) => value !== undefined),
  ) as LocalPropertyDetails;
}

/** Declares a property of the story's own. */
export function CreatePropertyPopover({
  anchor,
  onClose,
  onCreateProperty,
}: CreatePropertyPopoverProps) {
  const [form, setForm] = useState(EMPTY);
  const ref = usePopoverDismiss<HTMLDivElement>(true, onClose, anchor);
  const place = placePopover(anchor.getBoundingClientRect(), "below");
  const set = (patch: Partial<typeof EMPTY>) =>
    setForm((current) => ({ ...current, ...patch }));
  const blank = form.label.trim() === "";
  const create = () => {
    if (blank) return;
    onCreateProperty(form.label.trim(), form.valueType, filledDetails(form));
    setForm(EMPTY);
    onClose();
  };
  const input = (
    label: string,
    key: keyof typeof EMPTY,
    placeholder?: string,
  ) => (
    <label className="logic-field">
      <span>{label}</span>
      <input
        placeholder={placeholder}
        value={String(form[key])}
        onChange={(event) => set({ [key]: event.target.value })}
      />
    </label>
  );
  return (
    <div
      ref={ref}
      role="dialog"
      aria-label="Create new property"
      className="logic-popover logic-create-property"
      style={{ left: place.left, top: place.top }}
    >
      <header className="logic-popover-header">
        <strong>New property</strong>
        <span>Declare a local property</span>
      </header>
      <label className="logic-field">
        <span>Label</span>
        <input
          autoFocus
          placeholder="Property label"
          value={form.label}
          onChange={(event) => set({ label: event.target.value })}
          onKeyDown={(event) => {
            if (event.key === "Enter") create();
          }}
        />
      </label>
      <label className="logic-field">
        <span>Type</span>
        <select
          value={form.valueType}
          onChange={(event) =>
            set({ valueType: event.target.value, options: [], targetTypes: "" })
          }
        >
          {PROPERTY_VALUE_TYPES.map((type) => (
            <option key={type.value} value={type.value}>
              {type.label}
            </option>
          ))}
        </select>
      </label>
      {input("Description", "description", "Optional description")}
      <label className="logic-field-check">
        <input
          type="checkbox"
          checked={form.required}
          onChange={(event) => set({ required: event.target.checked })}
        />{" "}
        Required
      </label>
      {form.valueType === "entity-type" ? (
        <>
          {input("Icon", "icon", "circle, person, map-pin, etc.")}
          {input("Color (optional)", "color", "#FF5733 or blue")}
          {input(
            "Suggested folder (optional)",
            "suggestedFolder",
            "characters, locations, etc.",
          )}
        </>
      ) : null}
      {hasOptions(form.valueType) ? (
        <div className="logic-options">
          <span>Options</span>
          {form.options.map((option, index) => (
            <div key={index} className="logic-option-row">
              <input
                aria-label={`Option ${index + 1} value`}
                value={option.value}
                onChange={(event) =>
                  set({
                    options: form.options.map((candidate, at) =>
                      at === index
                        ? { ...candidate, value: event.target.value }
                        : candidate,
                    ),
                  })
                }
              />
              <input
                aria-label={`Option ${index + 1} label`}
                value={option.label}
                onChange={(event) =>
                  set({
                    options: form.options.map((candidate, at) =>
                      at === index
                        ? { ...candidate, label: event.target.value }
                        : candidate,
                    ),
                  })
                }
              />
            </div>
          ))}
          <button
            type="button"
            onClick={() =>
              set({
                options: [...form.options, newOption(form.options.length + 1)],
              })
            }
          >
            <Plus size={12} aria-hidden="true" /> Add option
          </button>
        </div>
      ) : null}
      {isEntityReference(form.valueType)
        ? input(
            "Target entity types",
            "targetTypes",
            "character, location (comma-separated)",
          )
        : null}
      {input(
        "Applies to types (optional)",
        "appliesToTypes",
        "Leave blank for all types",
      )}
      <footer className="logic-popover-footer">
        <button type="button" onClick={onClose}>
          Cancel
        </button>
        <button type="button" disabled={blank} onClick={create}>
          Create
        </button>
      </footer>
    </div>
  );
}
