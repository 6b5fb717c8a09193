import { Plus, Trash2, X } from "lucide-react";
import type { ReactNode } from "react";
import { typeCapabilities } from "../model/logicCapabilities";
import {
  grantablePatch,
  presentablePatch,
  shownCapabilities,
  type OverridePatch,
} from "../model/logicCapabilityEdits";
import {
  capabilityTypeId,
  hasOptions,
  isEntityReference,
  newOption,
  PROPERTY_VALUE_TYPES,
  type ExplorerProperty,
} from "../model/logicExplorer";
import type { LocalExplorerProperty, StoryProject } from "../model/project";
import { DraftInput } from "./DraftInput";
import { commaList } from "../model/valueText";
import { placePopover, usePopoverDismiss } from "./usePopover";

export interface PropertyEditorPopoverProps {
  readonly project: StoryProject;
  readonly property: ExplorerProperty;
  readonly anchor: HTMLElement;
  readonly onClose: () => void;
  readonly onUpdateLogicPropertyOverride: (
    propertyId: string,
    source: string,
    patch: OverridePatch,
  ) => void;
  readonly onUpdateLocalExplorerProperty: (
    id: string,
    patch: Partial<LocalExplorerProperty>,
  ) => void;
  readonly onDeleteLocalExplorerProperty: (id: string) => void;
}

function ToggleCard(props: {
  label: string;
  description: string;
  checked: boolean;
  onChange: (on: boolean) => void;
}) {
  return (
    <label className="logic-capability-card">
      <input
        type="checkbox"
        role="switch"
        checked={props.checked}
        onChange={(event) => props.onChange(event.target.checked)}
      />
      <span className="logic-capability-label">{props.label}</span>
      <span className="logic-capability-description">{props.description}</span>
    </label>
  );
}

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="logic-field">
      <span>{label}</span>
      {children}
    </label>
  );
}

/** What a property may do in story logic and, for the story's own properties, its schema. */
export function PropertyEditorPopover(props: PropertyEditorPopoverProps) {
  const { project, property, anchor, onClose } = props;
  const ref = usePopoverDismiss<HTMLDivElement>(true, onClose, anchor);
  const local = property.source === "local";
  const title = local ? "Edit property" : "Imported property";
  const place = placePopover(anchor.getBoundingClientRect(), "right");
  const override = (patch: OverridePatch) =>
    props.onUpdateLogicPropertyOverride(property.id, property.source, patch);
  const schema = (patch: Partial<LocalExplorerProperty>) =>
    local && props.onUpdateLocalExplorerProperty(property.id, patch);
  const shown = shownCapabilities(project, property.source, property.id);
  const typeId = capabilityTypeId(property);
  const capabilities = property.isType
    ? typeCapabilities(project, property.source, typeId)
    : undefined;
  const knownType = PROPERTY_VALUE_TYPES.some(
    (type) => type.value === property.valueType,
  );
  const valueTypes = knownType
    ? PROPERTY_VALUE_TYPES
    : [
        { value: property.valueType, label: property.valueType },
        ...PROPERTY_VALUE_TYPES,
      ];
  const options = property.options;
  return (
    <div
      ref={ref}
      role="dialog"
      aria-label={title}
      className="logic-popover logic-property-editor"
      style={{ left: place.left, top: place.top }}
    >
      <header className="logic-popover-header">
        <div>
          <strong>{property.label}</strong>
          <span>{local ? "Local property" : "Imported canon property"}</span>
        </div>
        {local ? (
          <button
            type="button"
            aria-label="Delete property"
            title="Delete property"
            onClick={() => {
              props.onDeleteLocalExplorerProperty(property.id);
              onClose();
            }}
          >
            <Trash2 size={12} aria-hidden="true" />
          </button>
        ) : null}
        <button
          type="button"
          aria-label="Close property editor"
          title="Close property editor"
          onClick={onClose}
        >
          <X size={12} aria-hidden="true" />
        </button>
      </header>
      <p className="logic-popover-line">
        {local
          ? "Local property"
          : "Canon property — only capabilities can be overridden"}
      </p>
      <section className="logic-capabilities">
        <h3>Brindlewick capabilities</h3>
        <p>Configure behavior</p>
        {property.isType ? (
          <>
            <ToggleCard
              label="Grantable"
              description="Entities of this type can be granted/removed as a consequence and checked as a condition"
              checked={capabilities?.grantable === true}
              onChange={(on) =>
                props.onUpdateLogicPropertyOverride(
                  `type:${typeId}`,
                  property.source,
                  grantablePatch(project, property.source, typeId, on),
                )
              }
            />
            <ToggleCard
              label="Location"
              description="Entities of this type can be selected as an event or speech beat location"
              checked={capabilities?.location === true}
              onChange={(on) =>
                props.onUpdateLogicPropertyOverride(
                  `type:${typeId}`,
                  property.source,
                  { location: on },
                )
              }
            />
          </>
        ) : null}
        <ToggleCard
          label="Available in conditions"
          description="Can be used in conditions and logic checks"
          checked={shown.conditionReadable}
          onChange={(on) => override({ conditionReadable: on })}
        />
        <ToggleCard
          label="Writable in actions"
          description="Can be modified by story actions"
          checked={shown.actionWritable}
          onChange={(on) => override({ actionWritable: on })}
        />
        <ToggleCard
          label="Present as entity"
          description="Values can appear as characters/items in events"
          checked={shown.entityPresentable}
          onChange={(on) => override(presentablePatch(on))}
        />
        {shown.entityPresentable ? (
          <ToggleCard
            label="Dialogue trigger source"
            description="Can start dialogue based on property value"
            checked={shown.dialogueTrigger}
            onChange={(on) => override({ dialogueTrigger: on })}
          />
        ) : null}
        <Field label="Can relate to">
          <DraftInput
            placeholder="character, worldbuilding"
            value={shown.relationTargetTypes.join(", ")}
            onCommit={(text) =>
              override({ relationTargetTypes: commaList(text) })
            }
          />
        </Field>
      </section>
      <fieldset className="logic-schema-fields" disabled={!local}>
        <legend>Schema fields</legend>
        <Field label="Name">
          <DraftInput
            value={property.label}
            onCommit={(label) => schema({ label })}
          />
        </Field>
        <Field label="Value type">
          <select
            value={property.valueType}
            onChange={(event) => schema({ valueType: event.target.value })}
          >
            {valueTypes.map((type) => (
              <option key={type.value} value={type.value}>
                {type.label}
              </option>
            ))}
          </select>
        </Field>
        <Field label="Applies to types">
          <DraftInput
            placeholder="All types"
            value={property.appliesToTypes.join(", ")}
            onCommit={(text) => schema({ appliesToTypes: commaList(text) })}
          />
        </Field>
        {local && isEntityReference(property.valueType) ? (
          <Field label="Target entity types">
            <DraftInput
              placeholder="All entities"
              value={property.targetTypes.join(", ")}
              onCommit={(text) => schema({ targetTypes: commaList(text) })}
            />
          </Field>
        ) : null}
        <Field label="Description">
          <DraftInput
            value={property.description ?? ""}
            onCommit={(description) => schema({ description })}
          />
        </Field>
        <label className="logic-field-check">
          <input
            type="checkbox"
            checked={property.required}
            onChange={(event) => schema({ required: event.target.checked })}
          />{" "}
          Required
        </label>
        {hasOptions(property.valueType) ? (
          <div className="logic-options">
            <span>
              Options{" "}
              <span className="logic-options-count">{options.length}</span>
            </span>
            {options.map((option, index) => {
              const n = index + 1;
              const replace = (patch: Partial<typeof option>) =>
                schema({
                  options: options.map((candidate, at) =>
                    at === index ? { ...candidate, ...patch } : candidate,
                  ),
                });
              return (
                <div key={index} className="logic-option-row">
                  <DraftInput
                    aria-label={`Option ${n} value`}
                    value={option.value}
                    onCommit={(value) => replace({ value })}
                  />
                  <DraftInput
                    aria-label={`Option ${n} label`}
                    value={option.label}
                    onCommit={(label) => replace({ label })}
                  />
                  <button
                    type="button"
                    aria-label={`Remove option ${n}`}
                    title={`Remove option ${n}`}
                    onClick={() =>
                      schema({
                        options: options.filter((_, at) => at !== index),
                      })
                    }
                  >
                    <X size={12} aria-hidden="true" />
                  </button>
                </div>
              );
            })}
            <button
              type="button"
              onClick={() =>
                schema({ options: [...options, newOption(options.length + 1)] })
              }
            >
              <Plus size={12} aria-hidden="true" /> Add option
            </button>
          </div>
        ) : null}
      </fieldset>
      <section className="logic-technical">
        <h3>Technical information</h3>
        <Field label="Property ID">
          <code>{property.id}</code>
        </Field>
        {property.path.length > 0 ? (
          <Field label="YAML path">
            <code>{property.path.join(".")}</code>
          </Field>
        ) : null}
      </section>
    </div>
  );
}
