// One value widget per property type; it reports the new stored value and holds no rule of its own.
import type { VaultEntity } from "../../universe/entity";
import type {
  PropertiesConfig,
  PropertyDefinition,
} from "../model/propertiesConfig";
import {
  valueText,
  numberInputValue,
  rowOptions,
  toggleMultiValue,
} from "./inspectorState";
import { storedChoice } from "../../suite/web/ui/storedChoice";
import {
  EntityRefField,
  EntityRefListField,
  FileField,
  ImageField,
  targetsText,
  type RequestImage,
  type UniverseFiles,
} from "./ReferenceFields";
import { openSafeLink } from "./safeLinks";

interface WidgetProps {
  readonly definition: PropertyDefinition;
  readonly config: PropertiesConfig;
  readonly value: unknown;
  readonly readOnly: boolean;
  readonly entities: readonly VaultEntity[];
  /** The open universe's files; without it reference, file and image values are typed as text. */
  readonly universe?: UniverseFiles;
  readonly onChange: (value: unknown) => void;
  readonly onOpenEntity: (path: string) => void;
  readonly onRequestImage?: RequestImage;
}

export function PropertyWidget({
  definition,
  config,
  value,
  readOnly,
  entities,
  universe,
  onChange,
  onOpenEntity,
  onRequestImage,
}: WidgetProps) {
  const disabled = readOnly || definition.readOnly === true;
  const required = definition.required === true;
  const label = definition.label || definition.id;
  const common = { "aria-label": label, disabled, required };
  const text = valueText(value);
  switch (definition.type) {
    case "text":
      return (
        <input
          {...common}
          type="text"
          value={text}
          pattern={definition.pattern}
          placeholder={definition.description}
          onChange={(event) => onChange(event.target.value)}
        />
      );
    case "number":
      return (
        <input
          {...common}
          type="number"
          value={typeof value === "number" ? String(value) : text}
          min={definition.min}
          max={definition.max}
          onChange={(event) => onChange(numberInputValue(event.target.value))}
        />
      );
    case "boolean":
      return (
        <label className="property-boolean property-field-checkbox">
          <input
            {...common}
            type="checkbox"
            checked={value === true}
            onChange={(event) => onChange(event.target.checked)}
          />
          {definition.description}
        </label>
      );
    case "date":
      return (
        <input
          {...common}
          type="date"
          value={text}
          onChange={(event) => onChange(event.target.value)}
        />
      );
    case "select": {
      const options = rowOptions(definition, config);
      const stored = text === "" ? null : storedChoice(options, text);
      return (
        <select
          {...common}
          value={text}
          onChange={(event) =>
            onChange(event.target.value === "" ? undefined : event.target.value)
          }
        >
          {!required && <option value="">None</option>}
          {required && text === "" && <option value="" disabled />}
          {stored && <option value={stored.value}>{stored.label}</option>}
          {options.map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </select>
      );
    }
    case "multiselect":
      return (
        <div
          className="property-multiselect multiselect-field"
          role="group"
          aria-label={label}
        >
          {rowOptions(definition, config).map((option) => (
            <label key={option.value}>
              <input
                type="checkbox"
                disabled={disabled}
                checked={
                  Array.isArray(value) &&
                  value.map(String).includes(option.value)
                }
                onChange={() => onChange(toggleMultiValue(value, option.value))}
              />
              {option.color && (
                <span
                  className="property-swatch property-field-swatch"
                  style={{ background: option.color }}
                />
              )}
              {option.label}
            </label>
          ))}
        </div>
      );
    case "entity-ref": {
      if (universe)
        return (
          <EntityRefField
            label={label}
            value={text}
            targetTypes={definition.targetTypes}
            readOnly={disabled}
            entities={entities}
            onChange={onChange}
            onOpenEntity={onOpenEntity}
          />
        );
      const linked = entities.find(
        (entity) => entity.id === text.split("@")[0],
      );
      return (
        <span className="property-link property-field-link">
          <input
            {...common}
            type="text"
            list={`entities-${definition.id}`}
            className={
              text !== "" && !linked ? "entity-ref-unresolved" : undefined
            }
            value={text}
            placeholder={`Reference to ${targetsText(definition.targetTypes, ", ", "entity")}`}
            onChange={(event) => onChange(event.target.value)}
          />
          <datalist id={`entities-${definition.id}`}>
            {entities
              .filter(
                (entity) =>
                  !definition.targetTypes?.length ||
                  definition.targetTypes.includes(entity.type),
              )
              .map((entity) => (
                <option key={entity.path} value={entity.id}>
                  {entity.name}
                </option>
              ))}
          </datalist>
          {linked && (
            <button type="button" onClick={() => onOpenEntity(linked.path)}>
              Open {linked.name}
            </button>
          )}
        </span>
      );
    }
    case "entity-ref-list":
      if (universe)
        return (
          <EntityRefListField
            label={label}
            value={
              Array.isArray(value)
                ? value.map(String)
                : text === ""
                  ? []
                  : [text]
            }
            targetTypes={definition.targetTypes}
            readOnly={disabled}
            entities={entities}
            onChange={onChange}
            onOpenEntity={onOpenEntity}
          />
        );
      return (
        <input
          {...common}
          type="text"
          value={text}
          placeholder={`References to ${targetsText(definition.targetTypes, ", ", "entities")} (comma-separated)`}
          onChange={(event) =>
            onChange(
              event.target.value
                .split(",")
                .map((item) => item.trim())
                .filter((item) => item !== ""),
            )
          }
        />
      );
    case "url":
    case "email":
    case "phone": {
      const kind = definition.type;
      const placeholder =
        definition.description ||
        (kind === "url"
          ? "https://example.com"
          : kind === "email"
            ? "name@example.com"
            : "+1 234 567 8900");
      const href =
        kind === "url"
          ? text
          : kind === "email"
            ? `mailto:${text}`
            : `tel:${text}`;
      const action =
        kind === "url"
          ? "Open link"
          : kind === "email"
            ? "Send email"
            : "Call number";
      return (
        <span className="property-link property-field-link">
          <input
            {...common}
            type={kind === "phone" ? "tel" : kind}
            value={text}
            placeholder={placeholder}
            onChange={(event) => onChange(event.target.value)}
          />
          {text !== "" && (
            <button
              type="button"
              aria-label={action}
              title={action}
              onClick={() => openSafeLink(href)}
            >
              ↗
            </button>
          )}
        </span>
      );
    }
    case "file":
    case "image":
      if (universe && definition.type === "file")
        return (
          <FileField
            label={label}
            value={text}
            readOnly={disabled}
            universe={universe}
            onChange={onChange}
          />
        );
      if (universe)
        return (
          <ImageField
            label={label}
            value={text}
            readOnly={disabled}
            universe={universe}
            onChange={onChange}
            onRequestImage={onRequestImage}
          />
        );
      return (
        <input
          {...common}
          type="text"
          value={text}
          placeholder={
            definition.type === "file"
              ? "Path to file in vault"
              : "Path to image in vault"
          }
          onChange={(event) => onChange(event.target.value)}
        />
      );
    default:
      return <span>Unsupported type: {definition.type}</span>;
  }
}
