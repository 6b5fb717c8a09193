// The property list of the active note: sections of typed rows, the schema issues, unconfigured keys and the
// controls that add and edit properties. Every edit becomes new front-matter text or a new schema.
import {
  useEffect,
  useMemo,
  useState,
  useSyncExternalStore,
  type DragEvent,
} from "react";
import {
  isMigrationRunning,
  subscribeMigrationRunning,
} from "../universeSettings/propertyMigration";
import {
  ContextMenu,
  type ContextMenuEntry,
} from "../../suite/web/ui/menus/ContextMenu";
import type { VaultEntity } from "../../universe/entity";
import {
  deleteFrontmatterValue,
  parseFrontmatter,
  updateFrontmatterValues,
} from "../model/frontMatterEdits";
import {
  type PropertiesConfig,
  type PropertyDefinition,
} from "../model/propertiesConfig";
import {
  duplicatePropertyDefinition,
  removePropertyDefinition,
  setPropertyEnabledForType,
  reorderPropertyDefinition,
  changePropertyType,
} from "../model/propertySchemaEdits";
import {
  findUndeclaredProperties,
  listEditableProperties,
} from "../model/propertySchemaQueries";
import {
  buildPropertySections,
  type InspectorNode,
} from "../model/propertySections";
import { flattenPropertyDefinitions } from "../model/propertyTree";
import {
  emptyValueForType,
  getVisibleProperties,
} from "../model/propertyVisibility";
import {
  convertValueForType,
  describeExtraValue,
  isProtectedProperty,
  keyOrderRewrite,
  missingFieldDefault,
  rowValue,
  schemaIssues,
} from "./inspectorState";
import { AddProperty } from "./AddProperty";
import { CompactForm } from "./CompactForm";
import { UnconfiguredProperties } from "./UnconfiguredProperties";
import { PropertyEditor, type PropertyEditorProps } from "./PropertyEditor";
import { PropertyWidget } from "./PropertyWidget";
import { InspectorIcon, propertyTypeIcon } from "./propertyIcons";
import type { RequestImage, UniverseFiles } from "./ReferenceFields";
import { deletePropertyMessage, planNewProperty } from "./schemaEdits";
import {
  BASE_VARIANT,
  canOverride,
  effectiveValues,
  isOverridden,
  setOverride,
} from "./variants";

export interface MetadataEditorProps {
  readonly entity: VaultEntity;
  readonly config: PropertiesConfig;
  readonly rawYaml: string;
  readonly entities: readonly VaultEntity[];
  readonly activeVariantId: string;
  readonly onUpdateRawYaml: (text: string) => void;
  readonly onUpdatePropertiesConfig: (
    config: PropertiesConfig,
  ) => Promise<boolean>;
  readonly onConserveField: (key: string, value: unknown) => void;
  readonly onOpenEntity: (path: string) => void;
  readonly universe?: UniverseFiles;
  readonly onRequestImage?: RequestImage;
  /** A schema that moves stored values: the workspace previews and applies the migration. */
  readonly onRequestPropertyPathChange?: (
    config: PropertiesConfig,
  ) => Promise<void>;
  readonly confirm: (
    message: string,
    options: { title: string; confirmLabel: string; destructive: boolean },
  ) => Promise<boolean>;
}

export function MetadataEditor(props: MetadataEditorProps) {
  const { entity, rawYaml, onUpdateRawYaml, activeVariantId } = props;
  const [pending, setPending] = useState<PropertiesConfig | null>(null);
  const config = pending ?? props.config;
  const [showHidden, setShowHidden] = useState(false);
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(
    () => new Set(),
  );
  const [editing, setEditingState] = useState<{
    readonly id: string;
    readonly anchor: HTMLElement | null;
  } | null>(null);
  const setEditing = (id: string | null, anchor: HTMLElement | null = null) =>
    setEditingState(id === null ? null : { id, anchor });
  const [dragged, setDragged] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);
  const [menu, setMenu] = useState<{
    readonly x: number;
    readonly y: number;
    readonly propertyId: string | null;
  } | null>(null);
  const data = useMemo(() => parseFrontmatter(rawYaml), [rawYaml]);
  const values = useMemo(
    () => effectiveValues(data, activeVariantId),
    [data, activeVariantId],
  );
  const type = typeof data.type === "string" ? data.type : entity.type;
  const variantMode = activeVariantId !== BASE_VARIANT;

  const migrating = useSyncExternalStore(
    subscribeMigrationRunning,
    isMigrationRunning,
  );
  // Notes out of the schema's key order are put in order once shown; notes in order are never touched.
  useEffect(() => {
    if (migrating || !config.baseProperties) return;
    const next = keyOrderRewrite(rawYaml, config, type);
    if (next !== undefined) onUpdateRawYaml(next);
  }, [rawYaml, config, type, onUpdateRawYaml, migrating]);

  const sections = useMemo(
    () =>
      buildPropertySections(config, type, values, {
        includeHidden: showHidden,
        includeInactiveConditions: showHidden,
      }),
    [config, type, values, showHidden],
  );
  const issues = useMemo(
    () => schemaIssues(data, config, type),
    [data, config, type],
  );
  const undeclared = useMemo(
    () => findUndeclaredProperties(data, config),
    [data, config],
  );
  const definitions = useMemo(
    () => flattenPropertyDefinitions(config).map((entry) => entry.definition),
    [config],
  );

  const saveSchema = async (next: PropertiesConfig): Promise<boolean> => {
    setPending(next);
    try {
      return await props.onUpdatePropertiesConfig(next);
    } finally {
      setPending(null);
    }
  };
  const setValues = (patch: Record<string, unknown>, schema = config) =>
    onUpdateRawYaml(
      updateFrontmatterValues(
        rawYaml,
        patch,
        schema,
        typeof patch.type === "string" ? patch.type : type,
      ),
    );
  const changeValue = (id: string, value: unknown) => {
    if (variantMode) {
      const result = setOverride(rawYaml, config, activeVariantId, id, value);
      if (result.ok) onUpdateRawYaml(result.text);
      return;
    }
    setValues({ [id]: id === "parentId" && value === "" ? undefined : value });
  };

  const onDrop = async (event: DragEvent, targetId: string) => {
    event.preventDefault();
    // A drag made by script may carry no data transfer; the dragged row is remembered as well.
    const id = event.dataTransfer?.getData("text/plain") || dragged;
    setDragged(null);
    if (!id || id === targetId) return;
    const next = reorderPropertyDefinition(config, type, id, targetId);
    if (next === config || !(await saveSchema(next))) return;
    const rewritten = keyOrderRewrite(rawYaml, next, type);
    if (rewritten !== undefined) onUpdateRawYaml(rewritten);
  };

  useEffect(() => {
    if (!menu) return;
    const close = (event: PointerEvent) => {
      const target = event.target as Element;
      if (!target.closest?.(".vorne-context-menu, .property-editor-popover"))
        setMenu(null);
    };
    document.addEventListener("pointerdown", close, true);
    return () => document.removeEventListener("pointerdown", close, true);
  }, [menu]);

  const deleteFromUniverse = async (id: string) => {
    const ok = await props.confirm(deletePropertyMessage(config, id), {
      title: "Delete property",
      confirmLabel: "Delete",
      destructive: true,
    });
    if (!ok) return;
    setEditing(null);
    setMenu(null);
    await saveSchema(removePropertyDefinition(config, id));
  };

  const menuEntries = (propertyId: string | null): ContextMenuEntry[] => {
    const shown = new Set(
      getVisibleProperties(config, type).map((listing) => listing.id),
    );
    const visibility: ContextMenuEntry[] = config.baseProperties
      ? listEditableProperties(config).map((listing) => ({
          kind: "item",
          label: listing.label || listing.id,
          icon: (
            <span className="context-menu-check">
              {shown.has(listing.id) ? "✓" : ""}
            </span>
          ),
          onSelect: () =>
            void saveSchema(
              setPropertyEnabledForType(
                config,
                type,
                listing.id,
                !shown.has(listing.id),
              ),
            ),
        }))
      : [];
    if (propertyId === null)
      return [
        {
          kind: "item",
          label: showHidden
            ? "Hide hidden properties"
            : "Show hidden properties",
          onSelect: () => setShowHidden(!showHidden),
        },
        { kind: "separator" },
        ...visibility,
      ];
    const definition = definitions.find((item) => item.id === propertyId);
    const locked = !definition || isProtectedProperty(definition);
    return [
      {
        kind: "item",
        label: "Edit property",
        onSelect: () =>
          setEditing(
            propertyId,
            document.querySelector<HTMLElement>(
              `.metadata-editor [data-edit-property="${CSS.escape(propertyId)}"]`,
            ),
          ),
      },
      {
        kind: "item",
        label: "Hide",
        onSelect: () =>
          void saveSchema(
            setPropertyEnabledForType(config, type, propertyId, false),
          ),
      },
      {
        kind: "item",
        label: "Remove from this note",
        disabled: locked,
        onSelect: () =>
          onUpdateRawYaml(
            deleteFrontmatterValue(rawYaml, propertyId, config, type),
          ),
      },
      { kind: "separator" },
      {
        kind: "item",
        label: "Delete from universe",
        danger: true,
        disabled: locked,
        onSelect: () => void deleteFromUniverse(propertyId),
      },
      { kind: "separator" },
      ...visibility,
    ];
  };

  const renderNode = (node: InspectorNode) => {
    const definition = node.property;
    const label = definition.label || definition.id;
    const rowClass = [
      `property-row`,
      `property-row-depth-${node.depth}`,
      node.visibleInType ? "" : "property-row-hidden-in-type",
    ]
      .filter(Boolean)
      .join(" ");
    const editButton = (
      <button
        type="button"
        className="property-row-more"
        aria-label={`Edit ${label}`}
        data-edit-property={definition.id}
        title="Edit property"
        onClick={(event) =>
          setEditing(
            editing?.id === definition.id ? null : definition.id,
            event.currentTarget,
          )
        }
      >
        ⋯
      </button>
    );
    if (!node.conditionActive) {
      return (
        <div
          key={definition.id}
          className={`${rowClass} property-row-locked`}
          data-property-id={definition.id}
        >
          <span className="property-label property-row-name">
            <InspectorIcon name={propertyTypeIcon(definition.type)} /> {label}
          </span>
          <span
            className="property-row-locked-hint"
            title={node.conditionLabel}
          >
            Conditional
          </span>
          {editButton}
        </div>
      );
    }
    if (definition.type === "group") {
      const open = !collapsed.has(definition.id);
      return (
        <div
          key={definition.id}
          className={rowClass}
          data-property-id={definition.id}
        >
          <button
            type="button"
            className="property-row-group-toggle"
            aria-expanded={open}
            onClick={() =>
              setCollapsed((current) => toggled(current, definition.id))
            }
          >
            {open ? "▾" : "▸"} {label} ({node.children.length})
          </button>
          {editButton}
          {open && (
            <div className="property-group-children property-row-children">
              {node.children.map(renderNode)}
            </div>
          )}
          {editing?.id === definition.id && (
            <PropertyEditor key="editor" {...editorProps(definition)} />
          )}
        </div>
      );
    }
    const fixed = variantMode && !canOverride(definition.id);
    const overridden =
      variantMode && isOverridden(data, config, activeVariantId, definition.id);
    return (
      <div
        key={definition.id}
        className={rowClass}
        data-property-id={definition.id}
        onDragOver={(event) => dragged && event.preventDefault()}
        onDrop={(event) => void onDrop(event, definition.id)}
      >
        <span
          className="property-drag-handle property-row-handle"
          draggable
          role="button"
          aria-label={`Reorder ${label}`}
          title="Drag to reorder"
          onDragStart={(event) => {
            setDragged(definition.id);
            event.dataTransfer?.setData("text/plain", definition.id);
            if (event.dataTransfer) event.dataTransfer.effectAllowed = "move";
          }}
        >
          ⠿
        </span>
        <span
          className="property-label property-row-name"
          title={definition.description || definition.id}
        >
          <InspectorIcon name={propertyTypeIcon(definition.type)} /> {label}
          {definition.required && <span className="required-star"> *</span>}
        </span>
        <PropertyWidget
          definition={definition}
          config={config}
          value={rowValue(
            values,
            config,
            definition.id,
            entity as unknown as VaultEntity & Record<string, unknown>,
          )}
          readOnly={fixed}
          entities={props.entities}
          universe={props.universe}
          onChange={(value) => changeValue(definition.id, value)}
          onOpenEntity={props.onOpenEntity}
          onRequestImage={props.onRequestImage}
        />
        {variantMode && (
          <button
            type="button"
            className="property-row-variant"
            disabled={fixed}
            onClick={() => {
              const value = overridden
                ? undefined
                : rowValue(
                    values,
                    config,
                    definition.id,
                    entity as unknown as VaultEntity & Record<string, unknown>,
                  );
              const result = setOverride(
                rawYaml,
                config,
                activeVariantId,
                definition.id,
                value,
              );
              if (result.ok) onUpdateRawYaml(result.text);
            }}
          >
            {overridden ? "Restore inherited value" : "Override in variant"}
          </button>
        )}
        {editButton}
        {editing?.id === definition.id && (
          <PropertyEditor key="editor" {...editorProps(definition)} />
        )}
      </div>
    );
  };

  const editorProps = (
    definition: PropertyDefinition,
  ): PropertyEditorProps => ({
    definition,
    config,
    noteType: type,
    anchor: editing?.anchor ?? null,
    onClose: () => setEditing(null),
    onSave: (next) => void saveSchema(next),
    onMove: (next) => {
      setEditing(null);
      if (props.onRequestPropertyPathChange)
        void props.onRequestPropertyPathChange(next);
      else void saveSchema(next);
    },
    onRetype: async (nextType) => {
      const next = changePropertyType(config, definition.id, nextType);
      if (!(await saveSchema(next))) return;
      const current = rowValue(data, config, definition.id, {
        customProperties: {},
      });
      const converted = convertValueForType(current, nextType);
      if (converted !== current)
        setValues({ [definition.id]: converted }, next);
    },
    onDelete: () => deleteFromUniverse(definition.id),
    onDuplicate: () =>
      void saveSchema(duplicatePropertyDefinition(config, type, definition.id)),
  });

  const missing = issues.filter((issue) => issue.type === "missing");
  const extra = issues.filter((issue) => issue.type === "extra");
  const defaultsFor = (keys: readonly string[]) =>
    Object.fromEntries(
      keys.map((key) => [
        key,
        missingFieldDefault(
          key,
          definitions.find((item) => item.id === key),
          entity,
        ),
      ]),
    );

  if (!config.baseProperties)
    return (
      <div className="metadata-editor">
        <CompactForm
          config={config}
          values={values}
          type={type}
          onPatch={(patch) => setValues(patch)}
        />
      </div>
    );
  return (
    <div
      className="metadata-editor"
      onContextMenu={(event) => {
        event.preventDefault();
        const row = (event.target as Element).closest<HTMLElement>(
          "[data-property-id]",
        );
        setMenu({
          x: event.clientX,
          y: event.clientY,
          propertyId: row?.dataset.propertyId ?? null,
        });
      }}
    >
      {menu && (
        <ContextMenu
          x={menu.x}
          y={menu.y}
          label="Property menu"
          entries={menuEntries(menu.propertyId)}
          onClose={() => setMenu(null)}
        />
      )}
      <div className="metadata-toolbar metadata-inspector-toolbar">
        <span>Properties</span>
        <button
          type="button"
          aria-pressed={showHidden}
          title={
            showHidden
              ? "Hide hidden and conditional properties"
              : "Show hidden and conditional properties"
          }
          onClick={() => setShowHidden(!showHidden)}
        >
          {showHidden ? "Hide hidden" : "Show hidden"}
        </button>
      </div>
      {sections
        .filter((section) => section.nodes.length > 0)
        .map((section) => {
          if (section.kind === "main")
            return <div key={section.id}>{section.nodes.map(renderNode)}</div>;
          const open = !collapsed.has(`section:${section.id}`);
          return (
            <div
              key={section.id}
              className="property-section metadata-property-section"
            >
              <button
                type="button"
                aria-expanded={open}
                onClick={() =>
                  setCollapsed((current) =>
                    toggled(current, `section:${section.id}`),
                  )
                }
              >
                {section.title} {open ? "▾" : "▸"} {section.nodes.length}
              </button>
              {open && section.nodes.map(renderNode)}
            </div>
          );
        })}
      <AddProperty
        config={config}
        values={values}
        noteType={type}
        open={adding}
        setOpen={setAdding}
        onCreate={async (name, kind, groupId) => {
          const plan = planNewProperty(config, {
            name,
            type: kind,
            noteType: type,
            groupId,
          });
          if (plan.kind === "nothing") return;
          if (plan.kind === "new" && !(await saveSchema(plan.config)))
            throw new Error("Could not add the property.");
          const schema = plan.kind === "new" ? plan.config : config;
          const definition = flattenPropertyDefinitions(schema).find(
            (entry) => entry.definition.id === plan.id,
          )?.definition;
          if (definition?.type === "group") return;
          setValues(
            {
              [plan.id]:
                definition?.defaultValue ??
                emptyValueForType(definition?.type ?? kind),
            },
            schema,
          );
        }}
        onAddExisting={(definition) =>
          setValues({
            [definition.id]:
              definition.defaultValue ?? emptyValueForType(definition.type),
          })
        }
      />
      {issues.length > 0 && (
        <section
          className="schema-issues metadata-issue-group"
          aria-label="Schema issues"
        >
          <h3>Schema issues ({issues.length})</h3>
          <p>
            Your metadata does not match the universe schema. Review and fix
            these issues.
          </p>
          {extra.length > 0 && (
            <div>
              <h4>Extra fields ({extra.length})</h4>
              <p>Fields not defined in the universe schema.</p>
              {extra.map((issue) => {
                const shown = describeExtraValue(
                  issue.type === "extra" ? issue.value : undefined,
                );
                return (
                  <div key={issue.fieldName} className="schema-issue">
                    <code>{issue.fieldName}</code> <span>{shown.kind}</span>{" "}
                    <span>{shown.text}</span>
                    <button
                      type="button"
                      className="primary"
                      title="Add to universe schema"
                      onClick={() =>
                        props.onConserveField(
                          issue.fieldName,
                          issue.type === "extra" ? issue.value : undefined,
                        )
                      }
                    >
                      Conserve
                    </button>
                    {issue.fieldName !== "folder" && (
                      <button
                        type="button"
                        className="danger"
                        title="Remove from this note"
                        onClick={() =>
                          onUpdateRawYaml(
                            deleteFrontmatterValue(
                              rawYaml,
                              issue.fieldName,
                              config,
                              type,
                            ),
                          )
                        }
                      >
                        Delete
                      </button>
                    )}
                  </div>
                );
              })}
            </div>
          )}
          {missing.length > 0 && (
            <div>
              <h4>Missing fields ({missing.length})</h4>
              <p>
                Required or important fields defined in schema are not present.
              </p>
              <button
                type="button"
                className="primary"
                title="Add every missing field with a default value"
                onClick={() =>
                  setValues(
                    defaultsFor(missing.map((issue) => issue.fieldName)),
                  )
                }
              >
                Add all
              </button>
              {missing.map((issue) => (
                <div key={issue.fieldName} className="schema-issue">
                  <code>{issue.fieldName}</code>{" "}
                  <span>
                    {(issue.type === "missing" && issue.expectedType) ||
                      "unknown"}
                  </span>
                  <button
                    type="button"
                    title="Add this field with a default value"
                    onClick={() => setValues(defaultsFor([issue.fieldName]))}
                  >
                    Add
                  </button>
                </div>
              ))}
            </div>
          )}
        </section>
      )}
      {undeclared.length > 0 && (
        <UnconfiguredProperties
          undeclared={undeclared}
          config={config}
          rawYaml={rawYaml}
          type={type}
          onUpdateRawYaml={onUpdateRawYaml}
          saveSchema={saveSchema}
        />
      )}
    </div>
  );
}

function toggled(set: ReadonlySet<string>, id: string): ReadonlySet<string> {
  const next = new Set(set);
  if (!next.delete(id)) next.add(id);
  return next;
}
