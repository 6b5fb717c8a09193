import {
  BookOpen,
  Box,
  Database,
  File,
  Film,
  Image,
  Lightbulb,
  MapPin,
  MoreHorizontal,
  Music,
  Plus,
  Upload,
  User,
} from "lucide-react";
import {
  useDeferredValue,
  useEffect,
  useRef,
  useState,
  type CSSProperties,
  type DragEvent,
  type MouseEvent,
  type RefObject,
} from "react";
import {
  entityGroups,
  entitySelectionType,
  originClass,
  titleForm,
  type EntityOriginFilter,
  type EntityRow,
} from "../model/assetEntities";
import {
  filterAssets,
  type AssetCategory,
  type AssetOriginFilter,
} from "../model/assets";
import type { StoryProject } from "../model/project";
import type { StoryCanonIndex } from "../model/storyCanonIndex";
import type { StorySelection } from "../model/storySelection";
import { placeBelowAnchor } from "./popoverPlacement";
import { SidePanelFrame } from "./SidePanelFrame";

export interface AssetsPanelProps {
  readonly project: StoryProject;
  readonly propertiesConfig: StoryCanonIndex["propertiesConfig"];
  readonly collapsed: boolean;
  readonly onCollapsedChange: (collapsed: boolean) => void;
  readonly onContextMenu?: (event: MouseEvent) => void;
  readonly onImportAssets: () => void;
  readonly selected?: StorySelection;
  readonly onSelect: (selection: StorySelection) => void;
  readonly onOpenInspector: (selection: StorySelection) => void;
  readonly onCreateEntity: (type: string, name: string) => void;
  readonly onDeleteEntity: (id: string) => void;
  readonly onInitializeProperties: () => void;
}

const categories: readonly (readonly [AssetCategory, string])[] = [
  ["all", "All"],
  ["image", "Images"],
  ["video", "Video"],
  ["audio", "Audio"],
  ["document", "Documents"],
  ["other", "Other"],
];
const origins: readonly (readonly [AssetOriginFilter, string])[] = [
  ["all", "Canon + UnCanon"],
  ["canon", "Canon"],
  ["uncanon", "UnCanon"],
];
const entityOrigins: readonly (readonly [EntityOriginFilter, string])[] = [
  ["all", "All"],
  ["canon", "Canon"],
  ["local", "Local"],
  ["data", "Data"],
];

/** How long a row must be held before the inspector opens on it. */
const HOLD_MS = 360;

function KindIcon({ kind }: { readonly kind: string }) {
  if (kind === "image") return <Image size={14} aria-hidden="true" />;
  if (kind === "video") return <Film size={14} aria-hidden="true" />;
  if (kind === "audio") return <Music size={14} aria-hidden="true" />;
  return <File size={14} aria-hidden="true" />;
}

function GroupIcon({ name }: { readonly name: string }) {
  const key = name.toLowerCase();
  if (/character|speaker/.test(key))
    return <User size={14} aria-hidden="true" />;
  if (/location|scene/.test(key))
    return <MapPin size={14} aria-hidden="true" />;
  if (/item|inventory/.test(key)) return <Box size={14} aria-hidden="true" />;
  if (/data|runtime/.test(key))
    return <Database size={14} aria-hidden="true" />;
  if (/concept|knowledge/.test(key))
    return <Lightbulb size={14} aria-hidden="true" />;
  return <BookOpen size={14} aria-hidden="true" />;
}

/** The side panel "Assets": the story's entities and the universe's media files. */
export function AssetsPanel(props: AssetsPanelProps) {
  const [tab, setTab] = useState<"entities" | "files">("entities");
  const [searchText, setSearchText] = useState("");
  const search = useDeferredValue(searchText.trim().toLowerCase());
  return (
    <SidePanelFrame
      title="Assets"
      side="left"
      collapsed={props.collapsed}
      onCollapsedChange={props.onCollapsedChange}
      onContextMenu={props.onContextMenu}
    >
      <div role="tablist" aria-label="Asset views" className="asset-tabs">
        {(["entities", "files"] as const).map((id) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={tab === id}
            onClick={() => setTab(id)}
          >
            {id === "entities" ? "Entities" : "Files"}
          </button>
        ))}
      </div>
      {tab === "files" ? (
        <FilesTab
          {...props}
          searchText={searchText}
          onSearch={setSearchText}
          search={search}
        />
      ) : (
        <EntitiesTab
          {...props}
          searchText={searchText}
          onSearch={setSearchText}
          search={search}
        />
      )}
    </SidePanelFrame>
  );
}

interface TabProps extends AssetsPanelProps {
  readonly searchText: string;
  readonly onSearch: (text: string) => void;
  readonly search: string;
}

function FilesTab(props: TabProps) {
  const [category, setCategory] = useState<AssetCategory>("all");
  const [origin, setOrigin] = useState<AssetOriginFilter>("all");
  const rows = filterAssets(props.project.assets, {
    category,
    origin,
    search: props.search,
  });
  return (
    <div className="asset-files">
      <div className="asset-toolbar">
        <input
          type="search"
          aria-label="Search assets"
          placeholder="Search assets"
          value={props.searchText}
          onChange={(event) => props.onSearch(event.target.value)}
        />
        <button type="button" onClick={() => props.onImportAssets()}>
          <Upload size={14} aria-hidden="true" /> Import
        </button>
      </div>
      <div className="asset-filters">
        <select
          aria-label="Asset category"
          value={category}
          onChange={(event) => setCategory(event.target.value as AssetCategory)}
        >
          {categories.map(([id, label]) => (
            <option key={id} value={id}>
              {label}
            </option>
          ))}
        </select>
        <select
          aria-label="Asset origin"
          value={origin}
          onChange={(event) =>
            setOrigin(event.target.value as AssetOriginFilter)
          }
        >
          {origins.map(([id, label]) => (
            <option key={id} value={id}>
              {label}
            </option>
          ))}
        </select>
      </div>
      {rows.length === 0 ? (
        <p className="empty-line">
          No matching assets. Imported files remain UnCanon until an explicit
          publication flow exists.
        </p>
      ) : (
        rows.map((asset) => (
          <article key={asset.id} className="asset-row" title={asset.path}>
            <KindIcon kind={asset.kind} />
            <div>
              <strong>{asset.name}</strong>
              <span>
                {asset.origin === "canon" ? "Canon · read-only" : "UnCanon"}
                {" · "}
                {asset.kind}
              </span>
            </div>
          </article>
        ))
      )}
    </div>
  );
}

/** Types offered by the create dialog: concept, every type in use and the entity-type properties. */
function createTypes(
  project: StoryProject,
  rows: readonly EntityRow[],
): { id: string; label: string }[] {
  const labels = new Map<string, string>();
  for (const property of project.localExplorerProperties)
    if (property.valueType === "entity-type")
      labels.set(property.id, property.label ?? property.id);
  const ids = new Set<string>(["concept"]);
  for (const row of rows) if (row.kind !== "data") ids.add(row.type);
  for (const type of project.localExplorerTypes) ids.add(type.id);
  for (const id of labels.keys()) ids.add(id);
  const collator = new Intl.Collator();
  return [...ids]
    .map((id) => ({ id, label: labels.get(id) ?? titleForm(id) }))
    .sort((a, b) => collator.compare(a.label, b.label));
}

function EntitiesTab(props: TabProps) {
  const [origin, setOrigin] = useState<EntityOriginFilter>("all");
  // Every group starts collapsed.
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(new Set());
  const [menuFor, setMenuFor] = useState<{
    readonly row: EntityRow;
    readonly anchor: DOMRect;
  }>();
  const [creating, setCreating] = useState<DOMRect>();
  const groups = entityGroups(props.project, origin, props.search);
  const allRows = groups.flatMap((group) => group.rows);
  const toggle = (name: string) =>
    setExpanded((current) => {
      const next = new Set(current);
      if (next.has(name)) next.delete(name);
      else next.add(name);
      return next;
    });
  const selectionOf = (row: EntityRow): StorySelection => ({
    type: entitySelectionType[row.kind],
    id: row.id,
  });
  return (
    <div className="asset-entities">
      <div className="asset-toolbar">
        <input
          type="search"
          aria-label="Search entities"
          placeholder="Search entities"
          value={props.searchText}
          onChange={(event) => props.onSearch(event.target.value)}
        />
        <button
          type="button"
          aria-label="New local entity"
          title="New local entity"
          className="asset-new-entity"
          onClick={(event) =>
            setCreating(event.currentTarget.getBoundingClientRect())
          }
        >
          <Plus size={14} aria-hidden="true" />
        </button>
      </div>
      <div
        role="group"
        aria-label="Entity origin filter"
        className="segmented-control"
      >
        {entityOrigins.map(([id, label]) => (
          <button
            key={id}
            type="button"
            aria-pressed={origin === id}
            className={origin === id ? "active" : undefined}
            onClick={() => setOrigin(id)}
          >
            {label}
          </button>
        ))}
      </div>
      <div className="asset-group-actions">
        <button
          type="button"
          onClick={() => setExpanded(new Set(groups.map((g) => g.name)))}
        >
          Expand all entities
        </button>
        <button type="button" onClick={() => setExpanded(new Set())}>
          Collapse all entities
        </button>
      </div>
      {creating && (
        <CreateEntityDialog
          types={createTypes(props.project, allRows)}
          anchor={creating}
          onCancel={() => setCreating(undefined)}
          onCreate={(type, name) => {
            props.onCreateEntity(type, name);
            setCreating(undefined);
          }}
        />
      )}
      {groups.length === 0 &&
        (props.propertiesConfig === undefined ? (
          <div className="empty-line">
            <p>No properties configured. Initialize to see canon references.</p>
            <button
              type="button"
              onClick={() => props.onInitializeProperties()}
            >
              Initialize Properties
            </button>
          </div>
        ) : (
          <p className="empty-line">No entities match this search.</p>
        ))}
      {groups.map((group) => (
        <section key={group.name} className="asset-group">
          <button
            type="button"
            className="asset-group-heading"
            aria-expanded={expanded.has(group.name)}
            onClick={() => toggle(group.name)}
          >
            <GroupIcon name={group.name} />
            <span>{group.name}</span>
            <span className="badge">{group.rows.length}</span>
          </button>
          {expanded.has(group.name) &&
            group.rows.map((row) => (
              <EntityRowView
                key={`${row.kind}:${row.id}`}
                row={row}
                active={
                  props.selected?.type === entitySelectionType[row.kind] &&
                  props.selected.id === row.id
                }
                onSelect={() => props.onSelect(selectionOf(row))}
                onOpenInspector={() => props.onOpenInspector(selectionOf(row))}
                onMenu={(anchor) => setMenuFor({ row, anchor })}
              />
            ))}
        </section>
      ))}
      {menuFor && (
        <RowMenu
          row={menuFor.row}
          anchor={menuFor.anchor}
          onClose={() => setMenuFor(undefined)}
          onOpenInspector={() => {
            props.onOpenInspector(selectionOf(menuFor.row));
            setMenuFor(undefined);
          }}
          onDelete={() => {
            props.onDeleteEntity(menuFor.row.id);
            setMenuFor(undefined);
          }}
        />
      )}
    </div>
  );
}

function EntityRowView({
  row,
  active,
  onSelect,
  onOpenInspector,
  onMenu,
}: {
  readonly row: EntityRow;
  readonly active: boolean;
  readonly onSelect: () => void;
  readonly onOpenInspector: () => void;
  readonly onMenu: (anchor: DOMRect) => void;
}) {
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const held = useRef(false);
  const cancel = () => {
    if (timer.current !== undefined) clearTimeout(timer.current);
    timer.current = undefined;
  };
  useEffect(() => cancel, []);
  const draggable = row.kind !== "data";
  const onDragStart = (event: DragEvent) => {
    cancel();
    event.dataTransfer.setData("application/x-brindlewick-entity", row.id);
    event.dataTransfer.setData("text/plain", row.id);
    event.dataTransfer.effectAllowed = "copy";
  };
  return (
    <div
      className={`asset-entity-row${active ? " active" : ""}`}
      style={{ "--asset-tree-depth": row.depth ?? 0 } as CSSProperties}
    >
      <button
        type="button"
        className="asset-entity-main"
        title={row.label}
        draggable={draggable}
        onDragStart={draggable ? onDragStart : undefined}
        onPointerDown={() => {
          held.current = false;
          cancel();
          timer.current = setTimeout(() => {
            held.current = true;
            timer.current = undefined;
            onOpenInspector();
          }, HOLD_MS);
        }}
        onPointerUp={() => {
          cancel();
          if (!held.current) onSelect();
        }}
        onPointerLeave={cancel}
        onKeyDown={(event) => {
          if (event.key === "Enter" || event.key === " ") onSelect();
        }}
      >
        <span>{row.label}</span>
        <span className={`explorer-origin ${originClass(row.source)}`}>
          {row.source}
        </span>
      </button>
      {row.kind === "local" && (
        <button
          type="button"
          className="asset-row-actions"
          aria-label={`Actions for ${row.label}`}
          onClick={(event) =>
            onMenu(event.currentTarget.getBoundingClientRect())
          }
        >
          <MoreHorizontal size={14} aria-hidden="true" />
        </button>
      )}
    </div>
  );
}

/** Closes a popover on Escape or on a pointer press outside it (and outside the buttons that open such popovers). */
function useDismiss(
  ref: RefObject<HTMLElement | null>,
  onClose: () => void,
  opener: string,
) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    const onPointer = (event: PointerEvent) => {
      const target = event.target as Element | null;
      if (ref.current?.contains(target)) return;
      if (target?.closest?.(opener)) return;
      onClose();
    };
    window.addEventListener("keydown", onKey);
    document.addEventListener("pointerdown", onPointer);
    return () => {
      window.removeEventListener("keydown", onKey);
      document.removeEventListener("pointerdown", onPointer);
    };
  }, [ref, onClose, opener]);
}

/** The fixed-position box of a popover opened under `anchor`. */
function placedStyle(
  anchor: DOMRect,
  width: number,
  height: number,
): CSSProperties {
  const { left, top } = placeBelowAnchor(
    anchor,
    { width, height },
    { width: window.innerWidth, height: window.innerHeight },
  );
  return { left, top };
}

function RowMenu({
  row,
  anchor,
  onClose,
  onOpenInspector,
  onDelete,
}: {
  readonly row: EntityRow;
  readonly anchor: DOMRect;
  readonly onClose: () => void;
  readonly onOpenInspector: () => void;
  readonly onDelete: () => void;
}) {
  const ref = useRef<HTMLDivElement>(null);
  useDismiss(ref, onClose, ".asset-row-actions");
  return (
    <div
      ref={ref}
      role="menu"
      aria-label={`Actions for ${row.label}`}
      className="asset-row-menu"
      style={placedStyle(anchor, 180, 80)}
    >
      <button type="button" role="menuitem" onClick={() => onOpenInspector()}>
        Open inspector
      </button>
      <button
        type="button"
        role="menuitem"
        className="danger"
        onClick={() => onDelete()}
      >
        Delete local entity
      </button>
    </div>
  );
}

function CreateEntityDialog({
  types,
  anchor,
  onCancel,
  onCreate,
}: {
  readonly types: readonly { id: string; label: string }[];
  readonly anchor: DOMRect;
  readonly onCancel: () => void;
  readonly onCreate: (type: string, name: string) => void;
}) {
  const [name, setName] = useState("");
  const [type, setType] = useState(types[0]?.id ?? "concept");
  const ref = useRef<HTMLFormElement>(null);
  useDismiss(ref, onCancel, ".asset-new-entity");
  const trimmed = name.trim();
  return (
    <form
      ref={ref}
      role="dialog"
      aria-label="Create new entity"
      className="asset-create-dialog"
      style={placedStyle(anchor, 300, 220)}
      onSubmit={(event) => {
        event.preventDefault();
        if (trimmed) onCreate(type, trimmed);
      }}
    >
      <h3>New entity</h3>
      <p>Declare type and name</p>
      <label>
        Name
        <input
          autoFocus
          placeholder="Entity name"
          value={name}
          onChange={(event) => setName(event.target.value)}
        />
      </label>
      <label>
        Type
        <select value={type} onChange={(event) => setType(event.target.value)}>
          {types.map((option) => (
            <option key={option.id} value={option.id}>
              {option.label}
            </option>
          ))}
        </select>
      </label>
      <div className="dialog-actions">
        <button type="button" onClick={() => onCancel()}>
          Cancel
        </button>
        <button type="submit" disabled={!trimmed}>
          Create
        </button>
      </div>
    </form>
  );
}
