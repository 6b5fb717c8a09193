// Local explorer entities, entity types and properties: text edits go into the object's manual draft,
// committed when the draft is saved; capability cards commit at once through the root.
import { splitCommaList } from "../model/inspectorTarget";
import {
  isLocationType,
  localEntityType,
  typeCapabilities,
  withoutTypePrefix,
} from "../model/logicCapabilities";
import {
  presentablePatch,
  shownCapabilities,
  type OverridePatch,
} from "../model/logicCapabilityEdits";
import type {
  LocalExplorerEntity,
  LocalExplorerProperty,
  StoryProject,
} from "../model/project";
import {
  readEntityTypes,
  readPropertyDefinitions,
} from "../model/propertiesSchema";
import type { StorySelection } from "../model/storySelection";
import {
  Field,
  ReadOnly,
  RemovableChips,
  TextAreaField,
  TextField,
} from "./formParts";
import {
  CapabilityCard,
  LocationCard,
  RuntimeRoleCards,
} from "./RuntimeRoleCards";

/** The root's explorer callbacks the forms call; those the root lacks leave their controls disabled. */
export interface ExplorerCallbacks {
  readonly onUpdateLogicPropertyOverride?: (
    propertyId: string,
    source: string,
    patch: OverridePatch,
  ) => void;
  readonly onUpdateLogicTypeOverride?: (
    typeId: string,
    source: string,
    patch: OverridePatch,
  ) => void;
  readonly onPublishLocalEntity?: (entityId: string) => void;
  readonly onDeleteLocalEntity?: (entityId: string) => void;
}

/** A draft edit: a function from the draft's project to the next one. */
export type DraftEdit = (
  selection: StorySelection,
  edit: (project: StoryProject) => StoryProject,
) => void;

/** The fields a local entity carries beyond the ones every story reads. */
type EntityRecord = LocalExplorerEntity & {
  readonly status?: string;
  readonly tags?: readonly string[];
  readonly body?: string;
  readonly publishedPath?: string;
  readonly updatedAt?: string;
  /** Image asset ids shown for a location. */
  readonly imageGallery?: readonly string[];
};

const stamp = () => new Date().toISOString();

function replaceEntity(
  project: StoryProject,
  id: string,
  patch: Partial<EntityRecord>,
): StoryProject {
  return {
    ...project,
    localExplorerEntities: project.localExplorerEntities.map((entity) =>
      entity.id === id ? { ...entity, ...patch, updatedAt: stamp() } : entity,
    ),
  };
}

interface EntityOption {
  readonly id: string;
  readonly label: string;
}

/** Canon references of the target kinds and local entities of those types; every entity without targets. */
function entityOptions(
  project: StoryProject,
  targetTypes: readonly string[],
): EntityOption[] {
  const wanted = new Set(targetTypes.map(withoutTypePrefix));
  const accepts = (type: string) =>
    wanted.size === 0 || wanted.has(withoutTypePrefix(type));
  return [
    ...project.canonRefs
      .filter((ref) => accepts(ref.kind))
      .map((ref) => ({ id: ref.id, label: ref.label || ref.id })),
    ...project.localExplorerEntities
      .filter((entity) => accepts(localEntityType(entity)))
      .map((entity) => ({ id: entity.id, label: entity.name || entity.id })),
  ];
}

function PropertyValueField({
  project,
  property,
  value,
  onChange,
}: {
  project: StoryProject;
  property: LocalExplorerProperty;
  value: unknown;
  onChange: (value: unknown) => void;
}) {
  const label = property.label || property.id;
  const options = property.options ?? [];
  switch (property.valueType) {
    case "boolean":
      return (
        <label className="inspector-check">
          <input
            type="checkbox"
            checked={value === true}
            onChange={(event) => onChange(event.target.checked)}
          />
          <span>{label}</span>
        </label>
      );
    case "select":
      return (
        <Field label={label}>
          <select
            value={typeof value === "string" ? value : ""}
            onChange={(event) => onChange(event.target.value || undefined)}
          >
            <option value="">Not set</option>
            {options.map((option) => (
              <option key={option.value} value={option.value}>
                {option.label}
              </option>
            ))}
          </select>
        </Field>
      );
    case "multiselect": {
      const chosen = Array.isArray(value) ? (value as string[]) : [];
      return (
        <fieldset className="inspector-multiselect">
          <legend>{label}</legend>
          {options.map((option) => (
            <label key={option.value} className="inspector-check">
              <input
                type="checkbox"
                checked={chosen.includes(option.value)}
                onChange={(event) =>
                  // Kept in the order they were checked.
                  onChange(
                    event.target.checked
                      ? [...chosen, option.value]
                      : chosen.filter((entry) => entry !== option.value),
                  )
                }
              />
              <span>{option.label}</span>
            </label>
          ))}
        </fieldset>
      );
    }
    case "entity-ref":
      return (
        <Field label={label}>
          <select
            value={typeof value === "string" ? value : ""}
            onChange={(event) => onChange(event.target.value || undefined)}
          >
            <option value="">Not set</option>
            {entityOptions(project, property.targetTypes ?? []).map((entry) => (
              <option key={entry.id} value={entry.id}>
                {entry.label}
              </option>
            ))}
          </select>
        </Field>
      );
    case "entity-ref-list": {
      const chosen = Array.isArray(value) ? (value as string[]) : [];
      const all = entityOptions(project, property.targetTypes ?? []);
      const labelOf = (id: string) =>
        all.find((entry) => entry.id === id)?.label ?? id;
      return (
        <fieldset className="inspector-multiselect">
          <legend>{label}</legend>
          <RemovableChips
            ids={chosen}
            labelOf={labelOf}
            removeLabel={(id) => `Remove ${labelOf(id)}`}
            onRemove={(id) => onChange(chosen.filter((entry) => entry !== id))}
          />
          <select
            aria-label={`Add entity to ${label}`}
            value=""
            onChange={(event) =>
              event.target.value && onChange([...chosen, event.target.value])
            }
          >
            <option value="">Add entity…</option>
            {all
              .filter((entry) => !chosen.includes(entry.id))
              .map((entry) => (
                <option key={entry.id} value={entry.id}>
                  {entry.label}
                </option>
              ))}
          </select>
        </fieldset>
      );
    }
    default:
      return (
        <TextField
          label={label}
          value={value === undefined || value === null ? "" : String(value)}
          placeholder={property.description}
          onCommit={(text) =>
            onChange(
              property.valueType === "number" &&
                text.trim() !== "" &&
                Number.isFinite(Number(text))
                ? Number(text)
                : text,
            )
          }
        />
      );
  }
}

function ImageGallery({
  project,
  gallery,
  onChange,
}: {
  project: StoryProject;
  gallery: readonly string[];
  onChange: (gallery: readonly string[]) => void;
}) {
  const images = project.assets.filter((asset) => asset.kind === "image");
  const nameOf = (id: string) =>
    images.find((asset) => asset.id === id)?.name || id;
  return (
    <section className="inspector-gallery" aria-label="Image gallery">
      <h4>
        Image gallery <span className="inspector-count">{gallery.length}</span>
      </h4>
      <ul>
        {gallery.map((id) => (
          <li key={id}>
            <span>{nameOf(id)}</span>
            <button
              type="button"
              aria-label={`Remove ${nameOf(id)}`}
              title={`Remove ${nameOf(id)}`}
              onClick={() => onChange(gallery.filter((entry) => entry !== id))}
            >
              ×
            </button>
          </li>
        ))}
      </ul>
      <select
        aria-label="Attach an existing image…"
        value=""
        onChange={(event) =>
          event.target.value && onChange([...gallery, event.target.value])
        }
      >
        <option value="">Attach an existing image…</option>
        {images
          .filter((asset) => !gallery.includes(asset.id))
          .map((asset) => (
            <option key={asset.id} value={asset.id}>
              {asset.name}
            </option>
          ))}
      </select>
    </section>
  );
}

export function LocalEntityForm({
  project,
  selection,
  entity,
  onEdit,
  explorer,
}: {
  project: StoryProject;
  selection: StorySelection;
  entity: LocalExplorerEntity;
  onEdit: DraftEdit;
  explorer?: ExplorerCallbacks;
}) {
  const record = entity as EntityRecord;
  const type = localEntityType(entity);
  const update = (patch: Partial<EntityRecord>) =>
    onEdit(selection, (draft) => replaceEntity(draft, entity.id, patch));
  const properties = project.localExplorerProperties.filter(
    (property) =>
      property.valueType !== "entity-type" &&
      (!property.appliesToTypes ||
        property.appliesToTypes.length === 0 ||
        property.appliesToTypes.some(
          (applies) => withoutTypePrefix(applies) === type,
        )),
  );
  const values = entity.properties ?? {};
  // A type may be a local one or one of the notes' types.
  const isLocation =
    isLocationType(typeCapabilities(project, "local", type)) ||
    isLocationType(typeCapabilities(project, "canon", type));
  const gallery = record.imageGallery ?? [];
  const publish = explorer?.onPublishLocalEntity;
  return (
    <section className="inspector-section" aria-label="Local Entity">
      <h3>Local Entity</h3>
      <TextField
        label="Name"
        value={entity.name ?? ""}
        onCommit={(name) => update({ name })}
      />
      <TextField
        label="Type"
        value={String(entity.type ?? entity.kind ?? "")}
        onCommit={(text) => update({ type: text.trim() })}
      />
      <TextField
        label="Status"
        value={record.status ?? ""}
        onCommit={(status) => update({ status })}
      />
      <TextField
        label="Tags"
        value={(record.tags ?? []).join(", ")}
        onCommit={(text) => update({ tags: splitCommaList(text) })}
      />
      {isLocation ? (
        <ImageGallery
          project={project}
          gallery={gallery}
          onChange={(imageGallery) => update({ imageGallery })}
        />
      ) : null}
      {properties.map((property) => (
        <PropertyValueField
          key={property.id}
          project={project}
          property={property}
          value={values[property.id]}
          onChange={(value) => {
            const { [property.id]: _old, ...rest } = values;
            update({
              properties:
                value === undefined ? rest : { ...rest, [property.id]: value },
            });
          }}
        />
      ))}
      <TextAreaField
        label="Body"
        rows={8}
        value={record.body ?? ""}
        onCommit={(body) => update({ body })}
      />
      <ReadOnly label="ID" value={entity.id} />
      <ReadOnly
        label="Publication"
        value={record.publishedPath || "local only"}
      />
      <div className="inspector-actions">
        <button
          type="button"
          disabled={!publish}
          onClick={() => publish?.(entity.id)}
        >
          {record.publishedPath ? "Export again" : "Publish to Halvenmoor"}
        </button>
      </div>
    </section>
  );
}

/** A local type is stored as the local property "type:<id>" of value type "entity-type". */
export const localTypePropertyId = (id: string) =>
  id.startsWith("type:") ? id : `type:${id}`;

function localTypeRecord(
  project: StoryProject,
  id: string,
): LocalExplorerProperty | undefined {
  return project.localExplorerProperties.find(
    (candidate) => candidate.id === localTypePropertyId(id),
  );
}

function TypeCapabilitySection({
  project,
  typeId,
  source,
  explorer,
}: {
  project: StoryProject;
  typeId: string;
  source: string;
  explorer?: ExplorerCallbacks;
}) {
  const capabilities = typeCapabilities(project, source, typeId);
  const change = explorer?.onUpdateLogicTypeOverride;
  const onChange = (patch: OverridePatch) =>
    change?.(withoutTypePrefix(typeId), source, patch);
  return (
    <>
      <RuntimeRoleCards
        capabilities={capabilities}
        disabled={!change}
        onChange={onChange}
      />
      <LocationCard
        capabilities={capabilities}
        disabled={!change}
        onChange={onChange}
      />
    </>
  );
}

export function EntityTypeForm({
  project,
  selection,
  propertiesConfig,
  onEdit,
  explorer,
}: {
  project: StoryProject;
  selection: StorySelection;
  propertiesConfig: unknown;
  onEdit: DraftEdit;
  explorer?: ExplorerCallbacks;
}) {
  const source = selection.source ?? "canon";
  const local = source === "local";
  const localType = local ? localTypeRecord(project, selection.id) : undefined;
  const canonType = local
    ? undefined
    : readEntityTypes(propertiesConfig).find(
        (type) => type.id === withoutTypePrefix(selection.id),
      );
  const update = (patch: Partial<LocalExplorerProperty>) =>
    onEdit(selection, (draft) => {
      const id = localTypePropertyId(selection.id);
      const base = localTypeRecord(draft, selection.id) ?? {
        id,
        valueType: "entity-type",
        appliesToTypes: [],
      };
      const next = { ...base, ...patch, updatedAt: stamp() };
      return {
        ...draft,
        localExplorerProperties: draft.localExplorerProperties.some(
          (entry) => entry.id === id,
        )
          ? draft.localExplorerProperties.map((entry) =>
              entry.id === id ? next : entry,
            )
          : [...draft.localExplorerProperties, next],
      };
    });
  return (
    <section className="inspector-section" aria-label="Entity type">
      <h3>{local ? "Local type" : "Canon type"}</h3>
      {local ? (
        <>
          <TextField
            label="Name"
            value={localType?.label ?? ""}
            onCommit={(label) => update({ label })}
          />
          <TextField
            label="Icon hint"
            value={localType?.icon ?? ""}
            onCommit={(icon) => update({ icon })}
          />
          <TextField
            label="Color"
            value={localType?.color ?? ""}
            onCommit={(color) => update({ color })}
          />
          <TextField
            label="Suggested folder"
            value={localType?.suggestedFolder ?? ""}
            onCommit={(suggestedFolder) => update({ suggestedFolder })}
          />
          <TextAreaField
            label="Description"
            value={localType?.description ?? ""}
            onCommit={(description) => update({ description })}
          />
        </>
      ) : (
        <>
          <ReadOnly label="ID" value={canonType?.id ?? selection.id} />
          <ReadOnly
            label="Folder"
            value={canonType?.suggestedFolder || "not specified"}
          />
          <ReadOnly
            label="Description"
            value={canonType?.description || "not specified"}
          />
        </>
      )}
      <h4>Brindlewick capabilities</h4>
      <p>Configure behavior for entities of this type</p>
      <TypeCapabilitySection
        project={project}
        typeId={selection.id}
        source={source}
        explorer={explorer}
      />
    </section>
  );
}

const VALUE_TYPES: readonly (readonly [string, string])[] = [
  ["text", "Text"],
  ["number", "Number"],
  ["boolean", "Boolean"],
  ["select", "Select"],
  ["multiselect", "Multi-select"],
  ["entity-ref", "Entity reference"],
];

export function PropertyForm({
  project,
  selection,
  propertiesConfig,
  onEdit,
  explorer,
}: {
  project: StoryProject;
  selection: StorySelection;
  propertiesConfig: unknown;
  onEdit: DraftEdit;
  explorer?: ExplorerCallbacks;
}) {
  const source = selection.source ?? "local";
  const local = source === "local";
  const property = local
    ? project.localExplorerProperties.find((entry) => entry.id === selection.id)
    : undefined;
  const definition = local
    ? undefined
    : readPropertyDefinitions(propertiesConfig).find(
        (entry) => entry.id === selection.id,
      );
  const shown = shownCapabilities(project, source, selection.id);
  const change = explorer?.onUpdateLogicPropertyOverride;
  const toggle = (patch: OverridePatch) =>
    change?.(selection.id, source, patch);
  const update = (patch: Partial<LocalExplorerProperty>) =>
    onEdit(selection, (draft) => ({
      ...draft,
      localExplorerProperties: draft.localExplorerProperties.map((entry) =>
        entry.id === selection.id
          ? { ...entry, ...patch, updatedAt: stamp() }
          : entry,
      ),
    }));
  return (
    <section className="inspector-section" aria-label="Property">
      <h3>{local ? "Local property" : "Canon property"}</h3>
      <p>
        {local
          ? "Configure how this local property participates in Brindlewick."
          : "Configure Brindlewick capabilities for this canon property."}
      </p>
      <h4>Capabilities</h4>
      <p>Configure behavior</p>
      {selection.id.startsWith("type:") ? (
        <TypeCapabilitySection
          project={project}
          typeId={selection.id}
          source={source}
          explorer={explorer}
        />
      ) : null}
      <CapabilityCard
        title="Available in conditions"
        description="Can be used in conditions and logic checks"
        active={shown.conditionReadable}
        disabled={!change}
        onToggle={() => toggle({ conditionReadable: !shown.conditionReadable })}
      />
      <CapabilityCard
        title="Writable in actions"
        description="Can be modified by story actions"
        active={shown.actionWritable}
        disabled={!change}
        onToggle={() => toggle({ actionWritable: !shown.actionWritable })}
      />
      <CapabilityCard
        title="Can be used as character"
        description="Values appear as characters/items in events"
        active={shown.entityPresentable}
        disabled={!change}
        onToggle={() => toggle(presentablePatch(!shown.entityPresentable))}
      />
      {shown.entityPresentable ? (
        <CapabilityCard
          title="Dialogue trigger source"
          description="Can start dialogue based on property value"
          active={shown.dialogueTrigger}
          disabled={!change}
          onToggle={() => toggle({ dialogueTrigger: !shown.dialogueTrigger })}
        />
      ) : null}
      <details className="inspector-schema-fields">
        <summary> Schema fields</summary>
        {local ? (
          <>
            <TextField
              label="Name"
              value={property?.label ?? ""}
              onCommit={(label) => update({ label })}
            />
            <Field label="Value type">
              <select
                value={property?.valueType ?? "text"}
                onChange={(event) => update({ valueType: event.target.value })}
              >
                {VALUE_TYPES.map(([value, label]) => (
                  <option key={value} value={value}>
                    {label}
                  </option>
                ))}
              </select>
            </Field>
            <TextField
              label="Applies to types"
              value={(property?.appliesToTypes ?? []).join(", ")}
              onCommit={(text) =>
                update({ appliesToTypes: splitCommaList(text) })
              }
            />
            <TextAreaField
              label="Description"
              value={property?.description ?? ""}
              onCommit={(description) => update({ description })}
            />
          </>
        ) : (
          <>
            <ReadOnly label="ID" value={selection.id} />
            <ReadOnly label="Value type" value={definition?.valueType ?? ""} />
            <ReadOnly
              label="Applies to"
              value={
                definition && definition.appliesToTypes.length > 0
                  ? definition.appliesToTypes.join(", ")
                  : "all types"
              }
            />
          </>
        )}
      </details>
    </section>
  );
}
