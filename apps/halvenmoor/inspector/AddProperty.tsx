// Adding a property to the note: a new one, defined in a small dialog and added to the schema, or one
// the schema already has and the note lacks, picked from a searchable list.
import { useRef, useState } from "react";
import {
  propertyTypeLabels,
  type PropertiesConfig,
  type PropertyDefinition,
} from "../model/propertiesConfig";
import {
  getPropertyPath,
  propertyAppliesToType,
} from "../model/propertiesQueries";
import { listEditableProperties } from "../model/propertySchemaQueries";
import { flattenPropertyDefinitions } from "../model/propertyTree";
import { structuralPropertyIds } from "../model/propertyVisibility";
import { baseKeys } from "./inspectorState";
import { propertyTypeIcon } from "./propertyIcons";
import { SearchablePicker } from "./SearchablePicker";
import { propertyTypeChoices } from "./schemaEdits";

interface AddPropertyProps {
  readonly config: PropertiesConfig;
  readonly values: Readonly<Record<string, unknown>>;
  readonly noteType: string;
  readonly open: boolean;
  readonly setOpen: (open: boolean) => void;
  readonly onCreate: (
    name: string,
    type: PropertyDefinition["type"],
    groupId: string | undefined,
  ) => Promise<void>;
  readonly onAddExisting: (definition: PropertyDefinition) => void;
}

export function AddProperty({
  config,
  values,
  noteType,
  open,
  setOpen,
  onCreate,
  onAddExisting,
}: AddPropertyProps) {
  const [name, setName] = useState("");
  const [kind, setKind] = useState<PropertyDefinition["type"]>("text");
  const [group, setGroup] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [pickingExisting, setPickingExisting] = useState(false);
  const existingAnchor = useRef<HTMLButtonElement>(null);
  const groups = flattenPropertyDefinitions(config).filter(
    (entry) =>
      entry.definition.type === "group" &&
      propertyAppliesToType(config, entry.definition.id, noteType),
  );
  const existing = listEditableProperties(config).filter(
    (definition) =>
      definition.type !== "group" &&
      !structuralPropertyIds.includes(definition.id) &&
      !baseKeys.includes(definition.id) &&
      values[getPropertyPath(config, definition.id)[0]] === undefined,
  );
  const existingItems = existing.map((definition) => ({
    id: definition.id,
    label: definition.label || definition.id,
    sublabel: propertyTypeLabels[definition.type],
    icon: propertyTypeIcon(definition.type),
    keywords: [definition.id, definition.description ?? ""],
  }));
  const close = () => {
    if (busy) return;
    setOpen(false);
    setName("");
    setError(null);
  };
  return (
    <div className="add-property add-property-row">
      <button type="button" className="primary" onClick={() => setOpen(true)}>
        Add property
      </button>
      <button
        ref={existingAnchor}
        type="button"
        className="add-property-button"
        aria-expanded={pickingExisting}
        onClick={() => setPickingExisting(true)}
      >
        Add existing
      </button>
      <SearchablePicker
        open={pickingExisting}
        anchorRef={existingAnchor}
        items={existingItems}
        placeholder="Find a property…"
        emptyLabel="No properties in schema"
        onClose={() => setPickingExisting(false)}
        onSelect={(item) => {
          setPickingExisting(false);
          const chosen = existing.find(
            (definition) => definition.id === item.id,
          );
          if (chosen) onAddExisting(chosen);
        }}
      />
      {open && (
        <div
          className="hm-modal-backdrop modal-overlay property-create-backdrop"
          onMouseDown={(event) =>
            event.target === event.currentTarget && close()
          }
        >
          <form
            role="dialog"
            aria-label="Add property"
            className="hm-modal modal-dialog property-create-dialog"
            onKeyDown={(event) => event.key === "Escape" && close()}
            onSubmit={(event) => {
              event.preventDefault();
              if (name.trim() === "" || busy) return;
              setBusy(true);
              setError(null);
              onCreate(name, kind, group || undefined)
                .then(() => {
                  setBusy(false);
                  setOpen(false);
                  setName("");
                })
                .catch((failure: unknown) => {
                  setBusy(false);
                  setError(
                    failure instanceof Error && failure.message
                      ? failure.message
                      : "Could not add the property.",
                  );
                });
            }}
          >
            <h2>Add property</h2>
            <p>Define the field and add it to this note.</p>
            <label>
              Name
              <input
                autoFocus
                placeholder="e.g. Portrait"
                value={name}
                onChange={(event) => setName(event.target.value)}
              />
            </label>
            <label>
              Type
              <select
                aria-label="Property type"
                value={kind}
                onChange={(event) =>
                  setKind(event.target.value as PropertyDefinition["type"])
                }
              >
                {propertyTypeChoices.map((choice) => (
                  <option key={choice.type} value={choice.type}>
                    {choice.label}
                  </option>
                ))}
              </select>
            </label>
            <label>
              Parent section
              <select
                value={group}
                onChange={(event) => setGroup(event.target.value)}
              >
                <option value="">Top level</option>
                {groups.map((entry) => (
                  <option key={entry.definition.id} value={entry.definition.id}>
                    {entry.path.join(" / ")}
                  </option>
                ))}
              </select>
              <small>
                Choose a section only when this property belongs inside it.
              </small>
            </label>
            {error && <p role="alert">{error}</p>}
            <div className="hm-modal-actions modal-footer property-create-actions">
              <button type="button" onClick={close}>
                Cancel
              </button>
              <button
                type="submit"
                className="primary"
                disabled={name.trim() === "" || busy}
              >
                {busy ? "Adding…" : "Add property"}
              </button>
            </div>
          </form>
        </div>
      )}
    </div>
  );
}
