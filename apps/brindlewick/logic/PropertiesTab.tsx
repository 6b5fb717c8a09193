import {
  ChevronDown,
  ChevronRight,
  ChevronsDownUp,
  ChevronsUpDown,
  Eye,
  Folder,
  Lock,
  Pencil,
  Plus,
  Tag,
} from "lucide-react";
import {
  useEffect,
  useRef,
  useState,
  type CSSProperties,
  type ReactElement,
} from "react";
import type { OverridePatch } from "../model/logicCapabilityEdits";
import {
  canonExplorerProperty,
  explorerSections,
  localExplorerRows,
  propertiesEmptyState,
  type ExplorerProperty,
} from "../model/logicExplorer";
import type { LocalExplorerProperty, StoryProject } from "../model/project";
import type {
  LocalPropertyDetails,
  PropertyDefinition,
} from "../model/propertiesSchema";
import { CreatePropertyPopover } from "./CreatePropertyPopover";
import { PropertyEditorPopover } from "./PropertyEditorPopover";
import { useAnchoredPopover } from "./usePopover";

export interface ExplorerPropertySelection {
  readonly type: "explorerProperty";
  readonly id: string;
  readonly source: "canon" | "local";
}

export interface PropertiesTabProps {
  readonly project: StoryProject;
  readonly propertiesConfig: unknown;
  readonly selected?: {
    readonly type: string;
    readonly id: string;
    readonly source?: string;
  };
  readonly onSelect: (selection: ExplorerPropertySelection) => void;
  readonly onOpenInspector: (selection: ExplorerPropertySelection) => void;
  readonly onCreateProperty: (
    label: string,
    valueType: string,
    details: LocalPropertyDetails,
  ) => void;
  readonly onInitializeProperties: () => void;
  readonly onUpdateLocalExplorerProperty: (
    id: string,
    patch: Partial<LocalExplorerProperty>,
  ) => void;
  readonly onUpdateLogicPropertyOverride: (
    propertyId: string,
    source: string,
    patch: OverridePatch,
  ) => void;
  readonly onDeleteLocalExplorerProperty: (id: string) => void;
}

/** A press released before this selects the row; held this long it opens the inspector. */
export const HOLD_TO_INSPECT_MS = 360;

function usePressToInspect(onSelect: () => void, onHold: () => void) {
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const held = useRef(false);
  useEffect(() => () => clearTimeout(timer.current), []);
  const cancel = () => {
    clearTimeout(timer.current);
    timer.current = undefined;
  };
  return {
    onPointerDown: () => {
      held.current = false;
      cancel();
      timer.current = setTimeout(() => {
        timer.current = undefined;
        held.current = true;
        onHold();
      }, HOLD_TO_INSPECT_MS);
    },
    onPointerUp: () => {
      if (timer.current === undefined) return;
      cancel();
      if (!held.current) onSelect();
    },
    onPointerLeave: cancel,
  };
}

interface RowProps {
  readonly property: ExplorerProperty;
  readonly depth: number;
  readonly selected: boolean;
  readonly group?: boolean;
  readonly count?: number;
  readonly onSelect: (property: ExplorerProperty) => void;
  readonly onInspect: (property: ExplorerProperty) => void;
  readonly onEdit: (property: ExplorerProperty, anchor: HTMLElement) => void;
}

function PropertyRow({
  property,
  depth,
  selected,
  group,
  count,
  onSelect,
  onInspect,
  onEdit,
}: RowProps) {
  const press = usePressToInspect(
    () => onSelect(property),
    () => onInspect(property),
  );
  const canon = property.source === "canon";
  const Icon = property.isType ? Folder : group ? Folder : Tag;
  return (
    <div
      className={`logic-property-row${property.isType ? " type-row" : ""}${selected ? " selected" : ""}`}
      style={{ "--asset-tree-depth": depth } as CSSProperties}
      data-property-id={property.id}
      {...press}
    >
      <Icon size={12} aria-hidden="true" />
      <span className="logic-property-label">{property.label}</span>
      {count !== undefined ? (
        <span className="logic-property-count">{count}</span>
      ) : null}
      {property.isType ? null : (
        <span className="logic-property-type">{property.valueType}</span>
      )}
      <span className={`logic-origin-tag ${property.source}`}>
        {property.source}
      </span>
      {canon ? (
        <span className="logic-property-lock" title="Imported from canon">
          <Lock size={10} aria-hidden="true" />
        </span>
      ) : null}
      <button
        type="button"
        title={canon ? "View imported property" : "Edit property"}
        aria-label={`${canon ? "View" : "Edit"} ${property.id}`}
        onPointerDown={(event) => event.stopPropagation()}
        onPointerUp={(event) => event.stopPropagation()}
        onClick={(event) => onEdit(property, event.currentTarget)}
      >
        {canon ? (
          <Eye size={12} aria-hidden="true" />
        ) : (
          <Pencil size={12} aria-hidden="true" />
        )}
      </button>
    </div>
  );
}

/** Canon types with their properties, then the story's own; each row opens its capability editor. */
export function PropertiesTab(props: PropertiesTabProps) {
  const { project, propertiesConfig, selected } = props;
  const [search, setSearch] = useState("");
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(new Set());
  const editor = useAnchoredPopover<ExplorerProperty>();
  const creator = useAnchoredPopover<true>();
  const sections = explorerSections(propertiesConfig, search);
  const locals = localExplorerRows(project, search);
  const empty = propertiesEmptyState(propertiesConfig, project);
  const selection = (
    property: ExplorerProperty,
  ): ExplorerPropertySelection => ({
    type: "explorerProperty",
    id: property.id,
    source: property.source,
  });
  const rowProps = {
    onSelect: (property: ExplorerProperty) =>
      props.onSelect(selection(property)),
    onInspect: (property: ExplorerProperty) => {
      props.onSelect(selection(property));
      props.onOpenInspector(selection(property));
    },
    onEdit: (property: ExplorerProperty, anchor: HTMLElement) => {
      props.onSelect(selection(property));
      editor.show(property, anchor);
    },
  };
  const isSelected = (property: ExplorerProperty) =>
    selected?.type === "explorerProperty" &&
    selected.id === property.id &&
    (selected.source ?? property.source) === property.source;
  const rows = (
    definitions: readonly PropertyDefinition[],
    depth: number,
  ): ReactElement[] =>
    definitions.flatMap((definition) => [
      <PropertyRow
        key={`${depth}:${definition.path.join(".")}`}
        property={canonExplorerProperty(definition)}
        depth={depth}
        group={definition.valueType === "group"}
        selected={isSelected(canonExplorerProperty(definition))}
        {...rowProps}
      />,
      ...rows(definition.children, depth + 1),
    ]);
  // The editor shows the newest record, not the one captured when it opened.
  const edited = editor.open
    ? ((editor.open.value.source === "local"
        ? locals.find((property) => property.id === editor.open!.value.id)
        : editor.open.value) ?? editor.open.value)
    : undefined;

  return (
    <div className="logic-properties">
      <div className="logic-toolbar">
        <input
          aria-label="Search properties"
          placeholder="Search properties"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        <button
          type="button"
          aria-label="Add property"
          title="Add property"
          onClick={(event) =>
            creator.open
              ? creator.close()
              : creator.show(true, event.currentTarget)
          }
        >
          <Plus size={12} aria-hidden="true" />
        </button>
        <button
          type="button"
          aria-label="Expand all properties"
          title="Expand all properties"
          onClick={() =>
            setExpanded(
              new Set(
                explorerSections(propertiesConfig, "").map(
                  (section) => section.type.id,
                ),
              ),
            )
          }
        >
          <ChevronsUpDown size={12} aria-hidden="true" />
        </button>
        <button
          type="button"
          aria-label="Collapse all properties"
          title="Collapse all properties"
          onClick={() => setExpanded(new Set())}
        >
          <ChevronsDownUp size={12} aria-hidden="true" />
        </button>
      </div>
      <div className="logic-property-tree">
        {empty === "no-properties" ? (
          <p className="logic-empty">No properties.</p>
        ) : null}
        {empty === "not-configured" ? (
          <div className="logic-empty">
            <p>No properties configured.</p>
            <button type="button" onClick={props.onInitializeProperties}>
              Initialize Properties
            </button>
          </div>
        ) : null}
        {sections.map(({ type, typeProperty, count }) => {
          const open = expanded.has(type.id);
          const toggle = () =>
            setExpanded((current) => {
              const next = new Set(current);
              if (open) next.delete(type.id);
              else next.add(type.id);
              return next;
            });
          return (
            <section key={type.id} className="logic-type-section">
              <div className="logic-type-heading">
                <button
                  type="button"
                  aria-label={`${open ? "Collapse" : "Expand"} ${type.label}`}
                  onClick={toggle}
                >
                  {open ? (
                    <ChevronDown size={12} aria-hidden="true" />
                  ) : (
                    <ChevronRight size={12} aria-hidden="true" />
                  )}
                </button>
                <PropertyRow
                  property={typeProperty}
                  depth={0}
                  count={count}
                  selected={isSelected(typeProperty)}
                  {...rowProps}
                />
              </div>
              {open ? (
                type.properties.length > 0 ? (
                  rows(type.properties, 1)
                ) : (
                  <p className="logic-empty">No properties for this type.</p>
                )
              ) : null}
            </section>
          );
        })}
        {locals.map((property) => (
          <PropertyRow
            key={property.id}
            property={property}
            depth={0}
            selected={isSelected(property)}
            {...rowProps}
          />
        ))}
      </div>
      {edited && editor.open ? (
        <PropertyEditorPopover
          project={project}
          property={edited}
          anchor={editor.open.anchor}
          onClose={editor.close}
          onUpdateLogicPropertyOverride={props.onUpdateLogicPropertyOverride}
          onUpdateLocalExplorerProperty={props.onUpdateLocalExplorerProperty}
          onDeleteLocalExplorerProperty={props.onDeleteLocalExplorerProperty}
        />
      ) : null}
      {creator.open ? (
        <CreatePropertyPopover
          anchor={creator.open.anchor}
          onClose={creator.close}
          onCreateProperty={props.onCreateProperty}
        />
      ) : null}
    </div>
  );
}
