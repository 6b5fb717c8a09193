// The explorer panel: header, the four sections, the tree, the templates dock, the context menu and
// the icon picker. State lives in the workspace; the panel draws it and reports choices.
import {
  useCallback,
  useEffect,
  useMemo,
  useState,
  type Dispatch,
  type SetStateAction,
} from "react";
import {
  ChevronDown,
  ChevronRight,
  ChevronsDownUp,
  ChevronsUpDown,
  LocateFixed,
  Plus,
  X,
} from "lucide-react";
import {
  ContextMenu,
  type ContextMenuEntry,
} from "../../../suite/web/ui/menus/ContextMenu";
import { getPlatformFileLabels } from "../../../suite/web/ui/platform";
import { getBaseName, parentPath } from "../../../universe/notePath";
import type { VaultIndex } from "../../model/vaultIndex";
import type { WorkspaceSettings } from "../../workspace/model/workspaceSettings";
import type { ExplorerSection } from "../../model/notesSettings";
import type {
  ExplorerOperations,
  TargetKind,
} from "../hooks/useExplorerOperations";
import {
  contextMenuEntries,
  SUBMENU_ROOM,
  templateMenuEntries,
  type MenuEntry,
} from "../model/contextMenu";
import { ICON_NAMES, iconLabel } from "../model/explorerIcons";
import {
  ancestorFolders,
  applyTreeAction,
  flattenRows,
  imagesTree,
  isImagePath,
  maxFolderDepth,
  tagDotColors,
  toggleExpanded,
  visibleTree,
  type ExplorerRow,
} from "../model/explorerTree";
import {
  ecosystemFields,
  ecosystemView,
  hasEcosystemFilters,
  noEcosystemFilters,
  typeChoices,
  UNTYPED,
  type EcosystemFilters,
  type PropertyFilter,
} from "../model/ecosystem";
import { FileTreeView, type RowState } from "./FileTreeView";
import { IconGlyph } from "./iconGlyphs";
import { ImagePreviewDialog } from "./ImagePreviewDialog";
import "./explorer.css";

const sections: readonly [ExplorerSection, string][] = [
  ["allFiles", "All Files"],
  ["favorites", "Favorites"],
  ["ecosystem", "Ecosystem"],
  ["images", "Images"],
];

export interface ExplorerPanelProps {
  readonly index: VaultIndex;
  readonly settings: WorkspaceSettings;
  readonly setSettings: Dispatch<SetStateAction<WorkspaceSettings>>;
  readonly expanded: ReadonlySet<string>;
  readonly setExpanded: Dispatch<SetStateAction<ReadonlySet<string>>>;
  readonly selectedPath: string | null;
  readonly activePath: string | null;
  readonly openPaths: ReadonlySet<string>;
  readonly dirtyPaths: ReadonlySet<string>;
  readonly browser: boolean;
  readonly operations: ExplorerOperations;
  readonly onSelectFile: (path: string) => void;
  readonly onSelectFolder: (path: string) => void;
  /** The icon picker asks for this when "Change icon" is chosen elsewhere. */
  readonly iconRequest: {
    readonly path: string;
    readonly x: number;
    readonly y: number;
  } | null;
  readonly setIconRequest: (
    request: { path: string; x: number; y: number } | null,
  ) => void;
}

export function ExplorerPanel(props: ExplorerPanelProps) {
  const { index, settings, setSettings, expanded, setExpanded, operations } =
    props;
  const explorer = settings.explorer;
  const [search, setSearch] = useState("");
  const [menu, setMenu] = useState<{
    row: ExplorerRow | null;
    x: number;
    y: number;
    /** The template list opened from "New page from template". */
    templates?: readonly string[];
  } | null>(null);
  const [depthMenu, setDepthMenu] = useState(false);
  const [templatesOpen, setTemplatesOpen] = useState(false);
  const labels = getPlatformFileLabels();
  const root = index.rootPath;
  const storedFocus = explorer.focusedFoldersByUniverse[root];
  const focusExists =
    typeof storedFocus === "string" && index.directories.includes(storedFocus);
  const focusedFolder = focusExists ? storedFocus : null;

  const setFocusedFolder = useCallback(
    (path: string | null) =>
      setSettings((current) => {
        const next = { ...current.explorer.focusedFoldersByUniverse };
        if (path) next[root] = path;
        else delete next[root];
        return {
          ...current,
          explorer: { ...current.explorer, focusedFoldersByUniverse: next },
        };
      }),
    [root, setSettings],
  );
  // A focused folder that no longer exists leaves focus.
  useEffect(() => {
    if (typeof storedFocus === "string" && !focusExists) setFocusedFolder(null);
  }, [storedFocus, focusExists, setFocusedFolder]);

  const section = explorer.activeSection;
  const tree = useMemo(
    () =>
      section === "images"
        ? imagesTree(index, focusedFolder, search)
        : visibleTree(index, {
            search,
            showHiddenOrvanel: explorer.showHiddenOrvanel,
            focusedFolder,
            folderNotesEnabled: explorer.folderNotesEnabled,
            showImages: explorer.showImagesInAllFiles,
          }),
    [
      index,
      section,
      search,
      focusedFolder,
      explorer.showHiddenOrvanel,
      explorer.folderNotesEnabled,
      explorer.showImagesInAllFiles,
    ],
  );
  const rows = useMemo(
    () => flattenRows(tree, expanded, focusedFolder),
    [tree, expanded, focusedFolder],
  );

  const anyExpanded = rows.some(
    (row) =>
      row.kind === "folder" &&
      row.isExpanded &&
      row.path !== focusedFolder &&
      !(focusedFolder && ancestorFolders(focusedFolder).includes(row.path)),
  );
  const treeState = { expanded, tree, focusedFolder, selected: null };
  const collapseAll = () =>
    setExpanded(applyTreeAction("collapseAll", treeState));
  const expandAll = () => {
    const deepest = maxFolderDepth(tree);
    const depth = focusedFolder && deepest > 1 ? deepest : 1;
    setExpanded(
      new Set([
        ...applyTreeAction({ action: "expandDepth", depth }, treeState),
        ...(focusedFolder ? [focusedFolder] : []),
      ]),
    );
  };

  const tagColors = useMemo(() => tagDotColors(index), [index]);
  const selectFile = operations.selectPath;
  const rowState: RowState = {
    selectedPath: props.selectedPath,
    selection: operations.selection,
    openPaths: props.openPaths,
    dirtyPaths: props.dirtyPaths,
    favorites: explorer.favorites,
    icons: explorer.customIcons,
    focusedFolder,
    tagColors,
    folderNotesEnabled: explorer.folderNotesEnabled,
  };

  const onActivate = useCallback(
    (row: ExplorerRow, toggle: boolean) => {
      if (toggle) {
        operations.setSelection((current) =>
          current.includes(row.path)
            ? current.filter((path) => path !== row.path)
            : [...current, row.path],
        );
        return;
      }
      operations.setSelection([]);
      if (row.kind === "folder") {
        props.onSelectFolder(row.path);
        if (row.hasChildren)
          setExpanded((current) => toggleExpanded(current, row.path));
      } else selectFile(row.path);
    },
    [operations, selectFile, props.onSelectFolder, setExpanded],
  );
  const onDrop = useCallback(
    (path: string, kind: "file" | "folder", folder: string) => {
      const selection = operations.selection;
      if (selection.length > 1 && selection.includes(path))
        void operations.moveSelection(folder);
      else void operations.movePath(path, folder, kind);
    },
    [operations],
  );
  const onMenu = useCallback(
    (row: ExplorerRow | null, x: number, y: number) => setMenu({ row, x, y }),
    [],
  );

  const menuEntries = (row: ExplorerRow | null): ContextMenuEntry[] => {
    const targetKind: TargetKind = row ? row.kind : "empty";
    const path = row?.path ?? focusedFolder ?? "";
    const folderOf = parentPath(path);
    const hasNote = (folder: string) =>
      index.files.some((file) => file.relativePath === `${folder}.md`);
    return contextMenuEntries({
      targetKind,
      isImage: row ? isImagePath(row.path) : false,
      browser: props.browser,
      templateTypes: index.templates.map((template) => template.type),
      folderNotesEnabled: explorer.folderNotesEnabled,
      hasFolderNote:
        row?.kind === "folder"
          ? Boolean(row.hasDescription) || hasNote(row.path)
          : false,
      parentHasFolderNote: folderOf !== "" && hasNote(folderOf),
      atTopLevel: folderOf === "",
      isFavorite: explorer.favorites.includes(path),
      labels,
    }).map((entry) => toMenuEntry(entry, row, path, targetKind));
  };

  const toMenuEntry = (
    entry: MenuEntry,
    row: ExplorerRow | null,
    path: string,
    targetKind: TargetKind,
  ): ContextMenuEntry => {
    if (entry.kind === "separator") return entry;
    if (entry.kind === "submenu")
      return {
        kind: "item",
        label: entry.label,
        icon: <ChevronRight size={13} aria-hidden="true" />,
        onSelect: () => {
          // The menu's own box places the list beside it, to the left when the window's edge is near.
          const box = document
            .querySelector(".vorne-context-menu")
            ?.getBoundingClientRect();
          const right = box ? box.right : (menu?.x ?? 0);
          const left = box ? box.left : (menu?.x ?? 0);
          const x =
            window.innerWidth - right < SUBMENU_ROOM
              ? Math.max(10, left - 200)
              : right;
          setMenu({
            row,
            x,
            y: menu?.y ?? 0,
            templates: entry.templateTypes,
          });
        },
      };
    return {
      kind: "item",
      label: entry.label,
      disabled: entry.disabled,
      danger: entry.danger,
      onSelect: () => {
        setMenu(null);
        if (entry.action === "changeIcon")
          props.setIconRequest({
            path,
            x: menu?.x ?? 0,
            y: menu?.y ?? 0,
          });
        else if (entry.action === "collapseAll") collapseAll();
        else
          void operations.explorerAction(
            entry.action,
            path,
            targetKind,
            entry.templateType,
          );
      },
    };
  };

  const menuTarget = (row: ExplorerRow | null) => ({
    path: row?.path ?? focusedFolder ?? "",
    targetKind: (row ? row.kind : "empty") as TargetKind,
  });

  const depthStart = focusedFolder ? focusedFolder.split("/").length + 1 : 1;
  const deepest = maxFolderDepth(tree);

  return (
    <section className="hm-explorer sidebar sidebar-main" aria-label="Explorer">
      <header className="hm-explorer-header explorer-toolbar">
        <input
          type="search"
          data-onboarding-target="halvenmoor.search-files"
          placeholder="Search files"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        <div className="hm-explorer-sections explorer-sections" role="tablist">
          {sections.map(([id, title]) => (
            <button
              key={id}
              type="button"
              role="tab"
              title={title}
              aria-selected={section === id}
              onClick={() =>
                setSettings((current) => ({
                  ...current,
                  explorer: { ...current.explorer, activeSection: id },
                }))
              }
            >
              {title}
            </button>
          ))}
        </div>
        <div className="hm-explorer-tools explorer-tree-actions">
          <button
            type="button"
            title={anyExpanded ? "Collapse all folders" : "Expand all folders"}
            onClick={anyExpanded ? collapseAll : expandAll}
          >
            {anyExpanded ? (
              <ChevronsDownUp size={14} />
            ) : (
              <ChevronsUpDown size={14} />
            )}
          </button>
          <button
            type="button"
            title="Show active file in explorer"
            disabled={!props.activePath}
            onClick={() => {
              const active = props.activePath;
              if (!active) return;
              setExpanded(
                applyTreeAction("expandSelected", {
                  ...treeState,
                  selected: { path: active, kind: "file" },
                }),
              );
              requestAnimationFrame(() =>
                document
                  .querySelector(`[data-explorer-path="${CSS.escape(active)}"]`)
                  ?.scrollIntoView({ behavior: "smooth", block: "nearest" }),
              );
            }}
          >
            <LocateFixed size={14} />
          </button>
          <button
            type="button"
            title="Expand by depth"
            onClick={() => setDepthMenu((open) => !open)}
          >
            ⋯
          </button>
          {depthMenu && (
            <div
              className="hm-explorer-depths explorer-depth-menu"
              role="menu"
              onMouseLeave={() => setDepthMenu(false)}
            >
              {Array.from(
                { length: Math.max(0, deepest - depthStart + 1) },
                (_, at) => depthStart + at,
              ).map((depth) => (
                <button
                  key={depth}
                  type="button"
                  role="menuitem"
                  onClick={() => {
                    setExpanded(
                      applyTreeAction(
                        { action: "expandDepth", depth },
                        treeState,
                      ),
                    );
                    setDepthMenu(false);
                  }}
                >
                  Depth {depth}
                </button>
              ))}
            </div>
          )}
        </div>
      </header>
      {focusedFolder && (
        <nav
          className="hm-explorer-breadcrumb explorer-focus-breadcrumb"
          aria-label="Focused folder"
        >
          <button
            type="button"
            title="Exit folder focus"
            onClick={() => setFocusedFolder(null)}
          >
            {getBaseName(root)}
          </button>
          {[...ancestorFolders(focusedFolder), focusedFolder].map((path) => (
            <button
              key={path}
              type="button"
              title={`Focus ${path}`}
              className={path === focusedFolder ? "active" : undefined}
              onClick={() => setFocusedFolder(path)}
            >
              {getBaseName(path)}
            </button>
          ))}
        </nav>
      )}
      {section === "favorites" ? (
        <FavoritesView
          index={index}
          favorites={explorer.favorites}
          onSelect={selectFile}
        />
      ) : section === "ecosystem" ? (
        <EcosystemView
          index={index}
          search={search}
          setSearch={setSearch}
          onSelect={selectFile}
        />
      ) : (
        <>
          {section === "images" && (
            <h3 className="hm-explorer-heading ecosystem-view-heading">
              Images
            </h3>
          )}
          {section === "allFiles" && rows.length === 0 && (
            <button
              type="button"
              className="hm-explorer-create explorer-create-item-button"
              title="Create a folder or note"
              onClick={(event) => {
                const box = event.currentTarget.getBoundingClientRect();
                setMenu({ row: null, x: box.left, y: box.bottom + 4 });
              }}
            >
              <Plus size={14} />
            </button>
          )}
          <FileTreeView
            rows={rows}
            state={rowState}
            emptyText={
              section === "images" ? "No images yet." : "Crea tu carpeta o nota"
            }
            onActivate={onActivate}
            onMenu={onMenu}
            onToggleFavorite={(row) => operations.toggleFavorite(row.path)}
            onToggleFocus={(row) =>
              setFocusedFolder(row.path === focusedFolder ? null : row.path)
            }
            onToggleExpanded={(row) =>
              setExpanded((current) => toggleExpanded(current, row.path))
            }
            onFolderNote={(row) =>
              void operations.explorerAction(
                "editFolderDescription",
                row.path,
                "folder",
              )
            }
            onDrop={onDrop}
          />
        </>
      )}
      <footer className="hm-explorer-templates templates-dock">
        <div className="hm-explorer-templates-bar templates-dock-header">
          <button
            type="button"
            className="templates-dock-toggle"
            onClick={() => setTemplatesOpen((open) => !open)}
          >
            {templatesOpen ? (
              <ChevronDown size={14} />
            ) : (
              <ChevronRight size={14} />
            )}{" "}
            Templates {index.templates.length}
          </button>
          <button
            type="button"
            className="templates-dock-action"
            title="New template"
            onClick={() => void operations.createTemplate()}
          >
            <Plus size={14} />
          </button>
        </div>
        {templatesOpen && (
          <div
            className="hm-explorer-template-list template-list templates-dock-list"
            onContextMenu={(event) => {
              event.preventDefault();
              setMenu({
                row: {
                  name: "templates",
                  path: ".orvanel/templates",
                  kind: "folder",
                  children: [],
                  depth: 0,
                  hasChildren: true,
                  isExpanded: true,
                },
                x: event.clientX,
                y: event.clientY,
              });
            }}
          >
            {index.templates.length === 0 && (
              <p className="dock-empty explorer-empty-state">
                No templates in this universe.
              </p>
            )}
            {index.templates.map((template) => (
              <button
                key={template.type}
                type="button"
                onClick={() =>
                  props.onSelectFile(`.orvanel/templates/${template.type}.md`)
                }
              >
                {template.type}
              </button>
            ))}
          </div>
        )}
      </footer>
      {menu && (
        <ContextMenu
          x={menu.x}
          y={menu.y}
          label="Explorer menu"
          entries={
            menu.templates
              ? templateMenuEntries(menu.templates).map((entry) =>
                  toMenuEntry(
                    entry,
                    menu.row,
                    menuTarget(menu.row).path,
                    menuTarget(menu.row).targetKind,
                  ),
                )
              : menuEntries(menu.row)
          }
          onClose={() => setMenu(null)}
        />
      )}
      {operations.imagePreviewPath &&
        index.files.some(
          (file) => file.relativePath === operations.imagePreviewPath,
        ) && (
          <ImagePreviewDialog
            index={index}
            path={operations.imagePreviewPath}
            onClose={operations.closeImagePreview}
          />
        )}
      {props.iconRequest && (
        <IconPicker
          {...props.iconRequest}
          onChoose={(name) => {
            operations.setCustomIcon(props.iconRequest!.path, name);
            props.setIconRequest(null);
          }}
          onClose={() => props.setIconRequest(null)}
        />
      )}
    </section>
  );
}

function FavoritesView({
  index,
  favorites,
  onSelect,
}: {
  index: VaultIndex;
  favorites: readonly string[];
  onSelect: (path: string) => void;
}) {
  const files = new Set(index.files.map((file) => file.relativePath));
  const shown = favorites.filter(
    (path) => files.has(path) || index.directories.includes(path),
  );
  return (
    <div className="hm-explorer-list sidebar-section">
      <h3 className="hm-explorer-heading ecosystem-view-heading">Favorites</h3>
      {shown.length === 0 && (
        <p className="dock-empty explorer-empty-state">No favorites yet.</p>
      )}
      {shown.map((path) => (
        <button
          key={path}
          type="button"
          data-explorer-path={path}
          onClick={() => files.has(path) && onSelect(path)}
        >
          <IconGlyph
            name={
              files.has(path)
                ? isImagePath(path)
                  ? "aperture"
                  : "document"
                : "folder"
            }
            size={14}
          />
          {getBaseName(path).replace(/\.md$/, "")}
        </button>
      ))}
    </div>
  );
}

function EcosystemView({
  index,
  search,
  setSearch,
  onSelect,
}: {
  index: VaultIndex;
  search: string;
  setSearch: (text: string) => void;
  onSelect: (path: string) => void;
}) {
  const [controls, setControls] =
    useState<Omit<EcosystemFilters, "search">>(noEcosystemFilters);
  const filters: EcosystemFilters = { ...controls, search };
  const config = index.propertiesConfig;
  const view = useMemo(
    () => ecosystemView(index, { ...controls, search }),
    [index, search, controls],
  );
  const fields = useMemo(() => ecosystemFields(config), [config]);
  const types = useMemo(() => typeChoices(config), [config]);
  const typeDefinition = (id: string) =>
    config?.entityTypes.definitions.find((type) => type.id === id);
  const setFilter = (at: number, change: Partial<PropertyFilter>) =>
    setControls((current) => ({
      ...current,
      filters: current.filters.map((filter, position) =>
        position === at ? { ...filter, ...change } : filter,
      ),
    }));
  return (
    <div className="hm-explorer-list sidebar-section">
      <h3 className="hm-explorer-heading ecosystem-view-heading">
        Ecosystem {view.shown} of {view.total} notes
        {hasEcosystemFilters(filters) && (
          <button
            type="button"
            title="Clear ecosystem filters"
            onClick={() => {
              setControls((current) => ({
                ...noEcosystemFilters,
                groupBy: current.groupBy,
              }));
              setSearch("");
            }}
          >
            Clear
          </button>
        )}
      </h3>
      <div className="hm-explorer-ecosystem-controls ecosystem-filter-controls">
        <label>
          Type
          <select
            value={controls.type}
            onChange={(event) =>
              setControls({ ...controls, type: event.target.value })
            }
          >
            <option value="">All types</option>
            {types.map((type) => (
              <option key={type.id} value={type.id}>
                {type.label}
              </option>
            ))}
          </select>
        </label>
        <label>
          Group by
          <select
            value={controls.groupBy}
            onChange={(event) =>
              setControls({ ...controls, groupBy: event.target.value })
            }
          >
            <option value="">Type</option>
            {fields.map((field) => (
              <option key={field.id} value={field.id}>
                {field.label}
              </option>
            ))}
          </select>
        </label>
        {controls.filters.length >= 2 && (
          <label>
            Match
            <select
              value={controls.match}
              onChange={(event) =>
                setControls({
                  ...controls,
                  match: event.target.value === "any" ? "any" : "all",
                })
              }
            >
              <option value="all">All filters</option>
              <option value="any">Any filter</option>
            </select>
          </label>
        )}
        {controls.filters.map((filter, at) => (
          <div key={at} className="hm-explorer-filter-row ecosystem-filter-row">
            <select
              aria-label="Property"
              value={filter.field}
              onChange={(event) => setFilter(at, { field: event.target.value })}
            >
              <option value="">Any property</option>
              {fields.map((field) => (
                <option key={field.id} value={field.id}>
                  {field.label}
                </option>
              ))}
            </select>
            <input
              type="text"
              aria-label="Value"
              placeholder="contains..."
              value={filter.value}
              onChange={(event) => setFilter(at, { value: event.target.value })}
            />
            <button
              type="button"
              title="Remove property filter"
              onClick={() =>
                setControls((current) => ({
                  ...current,
                  filters: current.filters.filter(
                    (_, position) => position !== at,
                  ),
                }))
              }
            >
              <X size={12} />
            </button>
          </div>
        ))}
        <button
          type="button"
          onClick={() =>
            setControls((current) => ({
              ...current,
              filters: [...current.filters, { field: "", value: "" }],
            }))
          }
        >
          Add property filter
        </button>
      </div>
      {view.groups.length === 0 && (
        <p className="dock-empty explorer-empty-state">
          {view.total === 0 ? "No entities yet." : "No matching entities."}
        </p>
      )}
      {view.groups.map((group) => {
        const type =
          controls.groupBy === "" ? typeDefinition(group.key) : undefined;
        return (
          <div key={group.key} className="hm-explorer-group ecosystem-group">
            <h4>
              {controls.groupBy === "" &&
                (type?.color ? (
                  <span
                    className="hm-explorer-type-swatch ecosystem-group-color"
                    style={{ background: type.color }}
                  />
                ) : (
                  <IconGlyph name="tag" size={12} />
                ))}
              {controls.groupBy === ""
                ? group.key === UNTYPED
                  ? "Sin tipo"
                  : (type?.label ?? group.key)
                : group.key}
            </h4>
            {group.entities.map((entity) => (
              <button
                key={entity.path}
                type="button"
                data-explorer-path={entity.path}
                style={{ color: typeDefinition(entity.type)?.color }}
                onClick={() => onSelect(entity.path)}
              >
                {entity.name}
              </button>
            ))}
          </div>
        );
      })}
    </div>
  );
}

function IconPicker({
  x,
  y,
  onChoose,
  onClose,
}: {
  x: number;
  y: number;
  onChoose: (name: string) => void;
  onClose: () => void;
}) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => event.key === "Escape" && onClose();
    const onDown = (event: MouseEvent) => {
      if (!(event.target as HTMLElement).closest(".hm-icon-picker")) onClose();
    };
    window.addEventListener("keydown", onKey);
    window.addEventListener("mousedown", onDown);
    return () => {
      window.removeEventListener("keydown", onKey);
      window.removeEventListener("mousedown", onDown);
    };
  }, [onClose]);
  const width = 320;
  const height = 360;
  const left = Math.max(10, Math.min(x, window.innerWidth - width - 10));
  const top = Math.max(10, Math.min(y, window.innerHeight - height - 10));
  return (
    <div
      className="hm-icon-picker icon-picker"
      role="dialog"
      aria-label="Choose Icon"
      style={{ left, top, width, maxHeight: height }}
    >
      <header>
        <span>Choose Icon</span>
        <button type="button" aria-label="Close" onClick={onClose}>
          <X size={14} />
        </button>
      </header>
      <div className="hm-icon-grid icon-picker-grid">
        {ICON_NAMES.map((name) => (
          <button
            key={name}
            type="button"
            title={iconLabel(name)}
            onClick={() => onChoose(name)}
          >
            <IconGlyph name={name} size={18} />
            <span>{iconLabel(name)}</span>
          </button>
        ))}
      </div>
    </div>
  );
}
