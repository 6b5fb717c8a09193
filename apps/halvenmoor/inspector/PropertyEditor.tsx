// The popover that edits one property of the schema: name, type, description, required, and the sub-panels for
// scope, options, conditions, parent group and YAML storage.
import {
  autoUpdate,
  flip,
  FloatingPortal,
  offset,
  shift,
  useFloating,
} from "@floating-ui/react";
import { useEffect, useLayoutEffect, useState } from "react";
import type {
  PropertiesConfig,
  PropertyDefinition,
  PropertyOption,
} from "../model/propertiesConfig";
import { getPropertyPath } from "../model/propertiesQueries";
import { movePropertyToGroup } from "../model/propertySchemaEdits";
import { findPropertyEntry } from "../model/propertyTree";
import { isProtectedProperty, rowOptions } from "./inspectorState";
import {
  conditionCandidates,
  conditionOn,
  conditionsSummary,
  currentScope,
  parentChoices,
  parentSummary,
  scopeSummary,
  setConditions,
  toggleScope,
  inheritScope,
  yamlPreview,
} from "./propertyEditorRules";
import { heightWithin } from "./SearchablePicker";
import {
  propertyTypeChoices,
  renameProperty,
  setPropertyOptions,
  updateDefinition,
} from "./schemaEdits";

export interface PropertyEditorProps {
  readonly definition: PropertyDefinition;
  readonly config: PropertiesConfig;
  readonly noteType: string;
  readonly anchor: HTMLElement | null;
  readonly onClose: () => void;
  readonly onSave: (config: PropertiesConfig) => void;
  /** A schema whose storage paths changed: previewed as a migration where the workspace offers one. */
  readonly onMove: (config: PropertiesConfig) => void;
  readonly onRetype: (type: PropertyDefinition["type"]) => Promise<void>;
  readonly onDelete: () => Promise<void>;
  readonly onDuplicate: () => void;
}

type SubPanel = "types" | "options" | "conditions" | "parent" | "yaml";

export function PropertyEditor(props: PropertyEditorProps) {
  const { definition, config, anchor, onClose, onSave } = props;
  const label = definition.label || definition.id;
  const locked = isProtectedProperty(definition);
  const [name, setName] = useState(label);
  const [description, setDescription] = useState(definition.description ?? "");
  const [panel, setPanel] = useState<SubPanel | null>(null);
  const { refs, floatingStyles } = useFloating({
    open: true,
    placement: "left-start",
    strategy: "fixed",
    middleware: [
      offset(6),
      flip({ padding: 8 }),
      shift({ padding: 8 }),
      heightWithin(240, 520),
    ],
    whileElementsMounted: autoUpdate,
  });
  useLayoutEffect(() => refs.setReference(anchor), [refs, anchor]);
  const close = () => {
    onClose();
    anchor?.focus();
  };
  const floating = refs.floating;
  useEffect(() => {
    const onPointer = (event: PointerEvent) => {
      const target = event.target as Node;
      if (floating.current?.contains(target) || anchor?.contains(target))
        return;
      // A picker opened from the editor lives in its own portal.
      if ((target as Element).closest?.(".picker-popover")) return;
      onClose();
    };
    document.addEventListener("pointerdown", onPointer, true);
    return () => document.removeEventListener("pointerdown", onPointer, true);
  }, [anchor, floating, onClose]);

  const hasOptions =
    definition.type === "select" ||
    definition.type === "multiselect" ||
    definition.id === "type" ||
    definition.id === "status";
  const candidates = conditionCandidates(config, definition.id);
  const commitName = () => {
    if (name.trim() !== "" && name.trim() !== label)
      onSave(renameProperty(config, definition.id, name));
  };
  const nav = (id: SubPanel, title: string, summary: string) => (
    <button
      type="button"
      className="property-editor-navigation"
      onClick={() => setPanel(id)}
    >
      <span>{title}</span> <small>{summary}</small>
    </button>
  );
  const titles: Record<SubPanel, string> = {
    types: "Available on types",
    options: "Options",
    conditions: "Show when",
    parent: "Parent section",
    yaml: "YAML storage",
  };
  return (
    <FloatingPortal>
      <div
        ref={refs.setFloating}
        role="dialog"
        aria-label={`Edit ${label}`}
        className="property-editor-popover property-editor"
        style={{ ...floatingStyles, zIndex: 55, overflow: "auto" }}
        onKeyDown={(event) => {
          if (event.key !== "Escape") return;
          event.stopPropagation();
          if (panel) setPanel(null);
          else close();
        }}
      >
        {panel ? (
          <div className="property-editor-subpanel">
            <div className="property-editor-subpanel-header">
              <button
                type="button"
                aria-label="Back to property"
                title="Back to property"
                onClick={() => setPanel(null)}
              >
                ←
              </button>
              <strong>{titles[panel]}</strong>
            </div>
            <div className="property-editor-subpanel-body">
              {panel === "types" && (
                <ScopePanel
                  config={config}
                  definition={definition}
                  onSave={onSave}
                />
              )}
              {panel === "options" && (
                <OptionsPanel
                  config={config}
                  definition={definition}
                  onSave={onSave}
                />
              )}
              {panel === "conditions" && (
                <ConditionsPanel
                  config={config}
                  definition={definition}
                  candidates={candidates}
                  onSave={onSave}
                />
              )}
              {panel === "parent" && (
                <ParentPanel
                  config={config}
                  definition={definition}
                  noteType={props.noteType}
                  onMove={props.onMove}
                />
              )}
              {panel === "yaml" && (
                <>
                  <code>
                    {getPropertyPath(config, definition.id).join(".")}
                  </code>
                  <pre className="property-editor-yaml-preview">
                    {yamlPreview(
                      getPropertyPath(config, definition.id),
                      definition.type === "group",
                    )}
                  </pre>
                </>
              )}
            </div>
          </div>
        ) : (
          <>
            <div className="property-editor-header">
              <input
                className="property-editor-name"
                aria-label="Property name"
                value={name}
                disabled={locked}
                title={locked ? "Core fields cannot be renamed" : undefined}
                autoFocus={!locked}
                onChange={(event) => setName(event.target.value)}
                onBlur={commitName}
                onKeyDown={(event) => event.key === "Enter" && commitName()}
              />
              <button type="button" onClick={close}>
                Close
              </button>
            </div>
            <label className="property-editor-field">
              Type
              <select
                value={definition.type}
                disabled={locked || definition.type === "group"}
                onChange={(event) =>
                  void props.onRetype(
                    event.target.value as PropertyDefinition["type"],
                  )
                }
              >
                {propertyTypeChoices
                  .filter(
                    (choice) =>
                      choice.type !== "group" || definition.type === "group",
                  )
                  .map((choice) => (
                    <option key={choice.type} value={choice.type}>
                      {choice.label}
                    </option>
                  ))}
              </select>
            </label>
            <label className="property-editor-field">
              Description
              <textarea
                rows={2}
                placeholder="Optional helper text"
                value={description}
                onChange={(event) => setDescription(event.target.value)}
                onBlur={() =>
                  description !== (definition.description ?? "") &&
                  onSave(
                    updateDefinition(config, definition.id, { description }),
                  )
                }
              />
            </label>
            <label className="property-editor-checkbox">
              <input
                type="checkbox"
                checked={definition.required === true}
                onChange={(event) =>
                  onSave(
                    updateDefinition(config, definition.id, {
                      required: event.target.checked,
                    }),
                  )
                }
              />
              Required
            </label>
            {!locked &&
              nav("types", titles.types, scopeSummary(config, definition.id))}
            {hasOptions &&
              nav(
                "options",
                titles.options,
                `${rowOptions(definition, config).length} configured`,
              )}
            {!locked &&
              candidates.length > 0 &&
              nav(
                "conditions",
                titles.conditions,
                conditionsSummary(definition),
              )}
            {!locked &&
              nav(
                "parent",
                titles.parent,
                parentSummary(config, definition.id),
              )}
            {nav(
              "yaml",
              titles.yaml,
              getPropertyPath(config, definition.id).join("."),
            )}
            <div className="property-editor-footer">
              <button
                type="button"
                className="property-editor-action"
                onClick={props.onDuplicate}
              >
                Duplicate
              </button>
              <button
                type="button"
                className="property-editor-action danger"
                disabled={locked}
                onClick={() => void props.onDelete()}
              >
                Delete
              </button>
            </div>
          </>
        )}
      </div>
    </FloatingPortal>
  );
}

interface PanelProps {
  readonly config: PropertiesConfig;
  readonly definition: PropertyDefinition;
  readonly onSave: (config: PropertiesConfig) => void;
}

function ScopePanel({ config, definition, onSave }: PanelProps) {
  const scope = currentScope(config, definition.id);
  const summary = scopeSummary(config, definition.id);
  const inGroup =
    findPropertyEntry(config, definition.id)?.parent !== undefined;
  return (
    <>
      <p>Choose where this property is available.</p>
      {summary.startsWith("Inherited from ") ? (
        <p className="property-editor-inherited">{summary}</p>
      ) : (
        inGroup && (
          <button
            type="button"
            onClick={() => onSave(inheritScope(config, definition.id))}
          >
            Use inherited scope
          </button>
        )
      )}
      <div className="property-editor-choice-list">
        {config.entityTypes.definitions.map((type) => (
          <label key={type.id}>
            <input
              type="checkbox"
              checked={scope.includes(type.id)}
              onChange={(event) =>
                onSave(
                  toggleScope(
                    config,
                    definition.id,
                    type.id,
                    event.target.checked,
                  ),
                )
              }
            />
            {type.label}
          </label>
        ))}
      </div>
    </>
  );
}

function OptionsPanel({ config, definition, onSave }: PanelProps) {
  const stored = rowOptions(definition, config);
  const [draft, setDraft] = useState<PropertyOption[]>(() => [...stored]);
  const commit = (next: readonly PropertyOption[]) => {
    if (JSON.stringify(next) === JSON.stringify(stored)) return;
    onSave(setPropertyOptions(config, definition.id, next));
  };
  const edit = (position: number, change: Partial<PropertyOption>) =>
    setDraft(
      draft.map((option, index) =>
        index === position ? { ...option, ...change } : option,
      ),
    );
  return (
    <>
      <p>Edit labels, stored values, and colors.</p>
      <div className="property-editor-option-list">
        {draft.map((option, position) => (
          <div key={position} className="property-editor-option-row">
            <input
              placeholder="Label"
              aria-label={`Option ${position + 1} label`}
              value={option.label}
              onChange={(event) =>
                edit(position, { label: event.target.value })
              }
              onBlur={() => commit(draft)}
            />
            <input
              placeholder="value"
              aria-label={`Option ${position + 1} value`}
              value={option.value}
              onChange={(event) =>
                edit(position, { value: event.target.value })
              }
              onBlur={() => commit(draft)}
            />
            <input
              type="color"
              title="Color"
              aria-label={`Option ${position + 1} color`}
              value={option.color || "#64748b"}
              onChange={(event) =>
                edit(position, { color: event.target.value })
              }
              onBlur={() => commit(draft)}
            />
            <button
              type="button"
              className="danger"
              title="Delete option"
              aria-label={`Delete option ${option.label}`}
              onClick={() => {
                const next = draft.filter((_, index) => index !== position);
                setDraft(next);
                commit(next);
              }}
            >
              ×
            </button>
          </div>
        ))}
      </div>
      <button
        type="button"
        onClick={() => {
          const next = [
            ...draft,
            {
              value: `option-${draft.length + 1}`,
              label: `Option ${draft.length + 1}`,
            },
          ];
          setDraft(next);
          commit(next);
        }}
      >
        Add option
      </button>
    </>
  );
}

function ConditionsPanel({
  config,
  definition,
  candidates,
  onSave,
}: PanelProps & { readonly candidates: readonly PropertyDefinition[] }) {
  const conditions = definition.visibleWhen ?? {};
  const save = (next: Readonly<Record<string, readonly unknown[]>>) =>
    onSave(setConditions(config, definition.id, next));
  const free = candidates.filter((candidate) => !(candidate.id in conditions));
  return (
    <>
      <p>All conditions must match. Values inside one condition use OR.</p>
      {Object.entries(conditions).map(([controllerId, values]) => {
        const controller = candidates.find((item) => item.id === controllerId);
        const controllerLabel = controller?.label || controllerId;
        return (
          <div key={controllerId} className="property-editor-condition">
            <select
              aria-label="Condition property"
              value={controllerId}
              onChange={(event) => {
                const chosen = candidates.find(
                  (item) => item.id === event.target.value,
                );
                if (!chosen) return;
                const { [controllerId]: _old, ...rest } = conditions;
                save({ ...rest, [chosen.id]: conditionOn(config, chosen) });
              }}
            >
              {candidates
                .filter(
                  (item) =>
                    item.id === controllerId || !(item.id in conditions),
                )
                .map((item) => (
                  <option key={item.id} value={item.id}>
                    {item.label || item.id}
                  </option>
                ))}
            </select>
            <button
              type="button"
              className="danger"
              aria-label={`Remove condition for ${controllerLabel}`}
              onClick={() => {
                const { [controllerId]: _old, ...rest } = conditions;
                save(rest);
              }}
            >
              ×
            </button>
            {controller &&
              rowOptions(controller, config).map((option) => (
                <label key={option.value}>
                  <input
                    type="checkbox"
                    checked={values.map(String).includes(option.value)}
                    onChange={(event) =>
                      save({
                        ...conditions,
                        [controllerId]: event.target.checked
                          ? [...values, option.value]
                          : values.filter(
                              (value) => String(value) !== option.value,
                            ),
                      })
                    }
                  />
                  {option.label}
                </label>
              ))}
          </div>
        );
      })}
      <button
        type="button"
        disabled={free.length === 0}
        onClick={() =>
          free[0] &&
          save({ ...conditions, [free[0].id]: conditionOn(config, free[0]) })
        }
      >
        Add condition
      </button>
    </>
  );
}

function ParentPanel({
  config,
  definition,
  noteType,
  onMove,
}: Omit<PanelProps, "onSave"> & {
  readonly noteType: string;
  readonly onMove: (config: PropertiesConfig) => void;
}) {
  const parentId = findPropertyEntry(config, definition.id)?.parent?.id ?? "";
  const move = (groupId: string | undefined) => {
    if ((groupId ?? "") === parentId) return;
    const next = movePropertyToGroup(config, noteType, definition.id, groupId);
    if (next !== config) onMove(next);
  };
  return (
    <>
      <p>Moving stored values will open a migration preview.</p>
      <div className="property-editor-choice-list" role="radiogroup">
        <label>
          <input
            type="radio"
            name={`parent-${definition.id}`}
            checked={parentId === ""}
            onChange={() => move(undefined)}
          />
          Top level
        </label>
        {parentChoices(config, definition.id).map((group) => (
          <label key={group.id}>
            <input
              type="radio"
              name={`parent-${definition.id}`}
              checked={parentId === group.id}
              onChange={() => move(group.id)}
            />
            {group.label}
          </label>
        ))}
      </div>
    </>
  );
}
