// The explorer panel: header, the four sections, the tree, the templates dock, the context menu and
// the icon picker. State lives in the workspace; the panel draws it and reports choices.
import {
  useCallback,
  useMemo,
  useState,
  type Dispatch,
  type SetStateAction,
} from "react";
import { Plus } from "lucide-react";
import { ContextMenu } from "../../../suite/web/ui/menus/ContextMenu";
import type { VaultIndex } from "../../model/vaultIndex";
import type { WorkspaceSettings } from "../../workspace/model/workspaceSettings";
import type { ExplorerOperations } from "../hooks/useExplorerOperations";
import { useExplorerMenu } from "../hooks/useExplorerMenu";
import { useExplorerTree } from "../hooks/useExplorerTree";
import { useFocusedFolder } from "../hooks/useFocusedFolder";
import {
  tagDotColors,
  toggleExpanded,
  type ExplorerRow,
} from "../model/explorerTree";
import { EcosystemView } from "./EcosystemView";
import { ExplorerToolbar } from "./ExplorerToolbar";
import { FavoritesView } from "./FavoritesView";
import { FileTreeView, type RowState } from "./FileTreeView";
import { FocusBreadcrumb } from "./FocusBreadcrumb";
import { IconPicker } from "./IconPicker";
import { ImagePreviewDialog } from "./ImagePreviewDialog";
import { TemplatesDock } from "./TemplatesDock";
import "./explorer.css";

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
  const root = index.rootPath;
  const { focusedFolder, setFocusedFolder } = useFocusedFolder(
    index,
    settings,
    setSettings,
  );
  const {
    section,
    rows,
    anyExpanded,
    collapseAll,
    expandAll,
    expandSelected,
    expandDepth,
    depthStart,
    deepest,
  } = useExplorerTree({
    index,
    explorer,
    search,
    focusedFolder,
    expanded,
    setExpanded,
  });
  const { menu, setMenu, onMenu, openMenuEntries } = useExplorerMenu({
    index,
    explorer,
    browser: props.browser,
    focusedFolder,
    operations,
    setIconRequest: props.setIconRequest,
    collapseAll,
  });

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

  return (
    <section className="hm-explorer sidebar sidebar-main" aria-label="Explorer">
      <ExplorerToolbar
        search={search}
        setSearch={setSearch}
        section={section}
        onSection={(id) =>
          setSettings((current) => ({
            ...current,
            explorer: { ...current.explorer, activeSection: id },
          }))
        }
        anyExpanded={anyExpanded}
        collapseAll={collapseAll}
        expandAll={expandAll}
        activePath={props.activePath}
        onShowActive={() => {
          const active = props.activePath;
          if (!active) return;
          expandSelected(active);
          requestAnimationFrame(() =>
            document
              .querySelector(`[data-explorer-path="${CSS.escape(active)}"]`)
              ?.scrollIntoView({ behavior: "smooth", block: "nearest" }),
          );
        }}
        depthStart={depthStart}
        deepest={deepest}
        onExpandDepth={expandDepth}
      />
      {focusedFolder && (
        <FocusBreadcrumb
          root={root}
          focusedFolder={focusedFolder}
          setFocusedFolder={setFocusedFolder}
        />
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
      <TemplatesDock
        templates={index.templates}
        onCreateTemplate={() => void operations.createTemplate()}
        onSelectFile={props.onSelectFile}
        onMenu={onMenu}
      />
      {menu && (
        <ContextMenu
          x={menu.x}
          y={menu.y}
          label="Explorer menu"
          entries={openMenuEntries(menu)}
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
