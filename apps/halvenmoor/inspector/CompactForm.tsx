// The property list of a schema without base properties: the core fields and the type's custom fields.
import {
  type PropertiesConfig,
  type PropertyDefinition,
} from "../model/propertiesConfig";
import { findEntityType } from "../model/propertiesQueries";
import { storedChoice } from "../../suite/web/ui/storedChoice";
import {
  numberInputValue,
  toggleMultiValue,
  valueText,
} from "./inspectorState";

function StoredOption(props: {
  choices: readonly { readonly value: string }[];
  stored: string;
}) {
  const extra = storedChoice(props.choices, props.stored);
  return extra && <option value={extra.value}>{extra.label}</option>;
}

/** Custom fields shown for a type: the global ones and the type's own. */
export function compactCustomFields(
  config: PropertiesConfig,
  type: string,
): PropertyDefinition[] {
  const wanted = new Set([
    ...(config.customFields.globalFields ?? []),
    ...(findEntityType(config, type)?.customFields ?? []),
  ]);
  return config.customFields.definitions.filter((definition) =>
    wanted.has(definition.id),
  );
}

export function CompactForm({
  config,
  values,
  type,
  onPatch,
}: {
  config: PropertiesConfig;
  values: Readonly<Record<string, unknown>>;
  type: string;
  onPatch: (patch: Record<string, unknown>) => void;
}) {
  const types = config.entityTypes.definitions;
  const statuses = config.statuses.definitions;
  const text = (key: string, label: string, placeholder: string) => (
    <label className="metadata-field">
      {label}
      <input
        placeholder={placeholder}
        value={valueText(values[key])}
        onChange={(event) => onPatch({ [key]: event.target.value })}
      />
    </label>
  );
  const choice = (
    key: string,
    label: string,
    options: readonly { id: string; label: string }[],
    placeholder: string,
  ) =>
    options.length > 0 ? (
      <label className="metadata-field">
        {label}
        <select
          value={valueText(values[key])}
          onChange={(event) => onPatch({ [key]: event.target.value })}
        >
          <StoredOption
            choices={options.map((option) => ({ value: option.id }))}
            stored={valueText(values[key])}
          />
          {options.map((option) => (
            <option key={option.id} value={option.id}>
              {option.label || option.id}
            </option>
          ))}
        </select>
      </label>
    ) : (
      text(key, label, placeholder)
    );
  return (
    <div className="metadata-fields">
      {text("id", "ID", "unique-id")}
      {text("name", "Name", "Entity name")}
      {choice("type", "Type", types, "character")}
      {choice("status", "Status", statuses, "draft")}
      <label className="metadata-field">
        Aliases
        <input
          placeholder="Alternative names (comma-separated)"
          value={valueText(values.aliases)}
          onChange={(event) =>
            onPatch({
              aliases: event.target.value
                .split(",")
                .map((item) => item.trim())
                .filter((item) => item !== ""),
            })
          }
        />
      </label>
      <h4>Custom Fields</h4>
      {compactCustomFields(config, type).map((field) => (
        <CompactField
          key={field.id}
          field={field}
          value={values[field.id]}
          onChange={(value) => onPatch({ [field.id]: value })}
        />
      ))}
    </div>
  );
}

function CompactField({
  field,
  value,
  onChange,
}: {
  field: PropertyDefinition;
  value: unknown;
  onChange: (value: unknown) => void;
}) {
  const label = `${field.label || field.id}${field.required ? " *" : ""}`;
  const control = (() => {
    switch (field.type) {
      case "number":
        return (
          <input
            type="number"
            value={valueText(value)}
            onChange={(event) => onChange(numberInputValue(event.target.value))}
          />
        );
      case "boolean":
        return (
          <input
            type="checkbox"
            checked={value === true}
            onChange={(event) => onChange(event.target.checked)}
          />
        );
      case "date":
        return (
          <input
            type="date"
            value={valueText(value)}
            onChange={(event) => onChange(event.target.value)}
          />
        );
      case "select":
        return (
          <select
            value={valueText(value)}
            onChange={(event) => onChange(event.target.value || undefined)}
          >
            <option value="">Select...</option>
            <StoredOption
              choices={field.options ?? []}
              stored={valueText(value)}
            />
            {(field.options ?? []).map((option) => (
              <option key={option.value} value={option.value}>
                {option.label}
              </option>
            ))}
          </select>
        );
      case "multiselect":
        return (
          <span className="property-field-multiselect">
            {(field.options ?? []).map((option) => (
              <label key={option.value}>
                <input
                  type="checkbox"
                  checked={
                    Array.isArray(value) &&
                    value.map(String).includes(option.value)
                  }
                  onChange={() =>
                    onChange(toggleMultiValue(value, option.value))
                  }
                />
                {option.label}
              </label>
            ))}
          </span>
        );
      default:
        return (
          <input
            value={valueText(value)}
            onChange={(event) => onChange(event.target.value)}
          />
        );
    }
  })();
  return (
    <label className="metadata-field" aria-label={field.label || field.id}>
      {label}
      {control}
    </label>
  );
}
