// The card that gives a note without front matter its type and the fields it uses.
import { useState } from "react";
import {
  propertyTypeLabels,
  type PropertiesConfig,
} from "../model/propertiesConfig";
import { InspectorIcon, propertyTypeIcon } from "./propertyIcons";
import {
  chosenFieldsText,
  keepCandidates,
  setupCandidates,
  setupFrontmatter,
} from "./propertiesSetup";

export function PropertiesSetupCard({
  fileName,
  config,
  onCreate,
}: {
  fileName: string;
  config: PropertiesConfig;
  onCreate: (frontmatter: string) => void;
}) {
  const [type, setType] = useState(config.entityTypes.defaultType);
  const [chosen, setChosen] = useState<ReadonlySet<string>>(() => new Set());
  const candidates = setupCandidates(config, type);
  const typeLabel =
    config.entityTypes.definitions.find((item) => item.id === type)?.label ??
    type;
  return (
    <div className="inspector-panel inspector-setup-card">
      <h2>Set up properties</h2>
      <p className="inspector-onboarding-tip">
        This note has no properties yet. Pick its type and the fields it uses;
        Halvenmoor writes clean YAML frontmatter ordered per your universe
        schema.
      </p>
      <p className="inspector-onboarding-question">
        What type of note is this?
      </p>
      <div
        className="inspector-onboarding-types"
        role="radiogroup"
        aria-label="Entity type"
      >
        {config.entityTypes.definitions.map((definition) => (
          <button
            key={definition.id}
            type="button"
            role="radio"
            aria-checked={definition.id === type}
            className="inspector-onboarding-type"
            onClick={() => {
              setType(definition.id);
              setChosen(keepCandidates(config, definition.id, chosen));
            }}
          >
            <span
              className="inspector-onboarding-type-dot"
              style={{ background: definition.color }}
            />
            {definition.label || definition.id}
          </button>
        ))}
      </div>
      {candidates.length > 0 && (
        <>
          <p className="inspector-onboarding-question">
            Does it use any of these {typeLabel} fields?
          </p>
          <div className="inspector-onboarding-fields">
            {candidates.map((field) => (
              <label
                key={field.id}
                className="inspector-onboarding-field"
                title={field.description || field.id}
              >
                <input
                  type="checkbox"
                  checked={chosen.has(field.id)}
                  onChange={() =>
                    setChosen((current) => {
                      const next = new Set(current);
                      if (!next.delete(field.id)) next.add(field.id);
                      return next;
                    })
                  }
                />
                <InspectorIcon name={propertyTypeIcon(field.type)} />
                <span className="inspector-onboarding-field-label">
                  {field.label || field.id}
                </span>
                <small>{propertyTypeLabels[field.type]}</small>
              </label>
            ))}
          </div>
        </>
      )}
      <div className="inspector-onboarding-footer">
        <button
          type="button"
          className="primary"
          onClick={() =>
            onCreate(setupFrontmatter(fileName, type, chosen, config))
          }
        >
          Create properties
        </button>
        <span>{chosenFieldsText(chosen.size)}</span>
      </div>
    </div>
  );
}
