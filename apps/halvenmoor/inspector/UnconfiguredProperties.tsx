// Keys the note holds that the universe schema does not declare: each can be declared, moved into a
// declared property, or removed from the note.
import { useState } from "react";
import {
  deleteFrontmatterValue,
  moveFrontmatterValue,
} from "../model/frontMatterEdits";
import {
  propertyTypeLabels,
  type PropertiesConfig,
} from "../model/propertiesConfig";
import { getPropertyPath } from "../model/propertiesQueries";
import { upsertPropertyDefinition } from "../model/propertySchemaEdits";
import {
  findUndeclaredProperties,
  inferPropertyDefinition,
  listEditableProperties,
} from "../model/propertySchemaQueries";
import { describeExtraValue } from "./inspectorState";

interface UnconfiguredPropertiesProps {
  readonly undeclared: ReturnType<typeof findUndeclaredProperties>;
  readonly config: PropertiesConfig;
  readonly rawYaml: string;
  readonly type: string;
  readonly onUpdateRawYaml: (text: string) => void;
  readonly saveSchema: (next: PropertiesConfig) => Promise<boolean>;
}

export function UnconfiguredProperties({
  undeclared,
  config,
  rawYaml,
  type,
  onUpdateRawYaml,
  saveSchema,
}: UnconfiguredPropertiesProps) {
  const [adaptChoice, setAdaptChoice] = useState<Record<string, string>>({});
  return (
    <section
      className="unconfigured-properties metadata-unconfigured"
      aria-label="Unconfigured properties"
    >
      <h3>Unconfigured properties</h3>
      <p>
        These keys exist in this note but are not declared in universe
        properties.
      </p>
      {undeclared.map((item) => (
        <div key={item.key} className="schema-issue">
          <code>{item.key}</code>{" "}
          <span>{propertyTypeLabels[item.inferredType]}</span>{" "}
          <span>{describeExtraValue(item.value).text}</span>
          <button
            type="button"
            title="Declare this key in the universe schema"
            onClick={() =>
              void saveSchema(
                upsertPropertyDefinition(
                  config,
                  inferPropertyDefinition(item.key, item.value),
                ),
              )
            }
          >
            Add to universe schema
          </button>
          <select
            aria-label={`Adapt ${item.key} to`}
            value={adaptChoice[item.key] ?? ""}
            onChange={(event) =>
              setAdaptChoice({
                ...adaptChoice,
                [item.key]: event.target.value,
              })
            }
          >
            <option value="">Adapt to…</option>
            {listEditableProperties(config).map((target) => (
              <option key={target.id} value={target.id}>
                {target.label || target.id}
              </option>
            ))}
          </select>
          <button
            type="button"
            title="Move value to selected property"
            disabled={!adaptChoice[item.key]}
            onClick={() =>
              onUpdateRawYaml(
                moveFrontmatterValue(
                  rawYaml,
                  item.key.split("."),
                  getPropertyPath(config, adaptChoice[item.key]),
                ),
              )
            }
          >
            Adapt
          </button>
          <button
            type="button"
            className="danger"
            title="Remove from this note"
            onClick={() =>
              onUpdateRawYaml(
                deleteFrontmatterValue(rawYaml, item.key, config, type),
              )
            }
          >
            Remove
          </button>
        </div>
      ))}
    </section>
  );
}
