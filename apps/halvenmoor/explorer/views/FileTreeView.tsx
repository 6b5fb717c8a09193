// The tree of rows: only the visible window is drawn for long trees; folders are drop targets for
// pointer drags of files and folders.
//
// A long tree draws its window with a fixed set of row elements, one per slot (a row's place in the
// list modulo the window's size): as the window moves, the rows that stay keep their element and
// the slots freed at one end are given the rows entering at the other, so a scroll frame re-labels
// a few elements instead of creating and removing them. Rows stand in slot order in the document,
// so the tree moves focus between them in list order itself (Tab, Shift+Tab).
import { treeKeyAction } from "../model/treeKeys";
import {
  memo,
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type Dispatch,
  type KeyboardEvent as ReactKeyboardEvent,
  type PointerEvent as ReactPointerEvent,
  type SetStateAction,
} from "react";
import {
  ChevronDown,
  ChevronRight,
  FileText,
  Folder,
  FolderOpen,
  Image,
  NotebookText,
  Star,
  Crosshair,
} from "lucide-react";
import {
  dropFolderFor,
  isImagePath,
  ROW_HEIGHT,
  slotOrder,
  visibleWindow,
  windowPool,
  type ExplorerRow,
} from "../model/explorerTree";
import { sameEntries } from "../../workspace/hooks/stableHandlers";
import { IconGlyph } from "./iconGlyphs";

const DRAG_THRESHOLD = 6;

function sameRowProps<P extends { row: ExplorerRow }>(
  before: P,
  after: P,
): boolean {
  return (Object.keys(after) as (keyof P)[]).every((key) =>
    key === "row"
      ? sameEntries(before.row, after.row)
      : Object.is(before[key], after[key]),
  );
}

const sameWindow = (
  rowCount: number,
  top: number,
  nextTop: number,
  viewport: number,
) => {
  const before = visibleWindow(rowCount, top, viewport);
  const after = visibleWindow(rowCount, nextTop, viewport);
  return before.first === after.first && before.count === after.count;
};
const IMAGE_TYPE = "application/halvenmoor-image";
const KIND_TYPE = "application/halvenmoor-kind";

export interface RowState {
  readonly selectedPath: string | null;
  readonly selection: readonly string[];
  readonly openPaths: ReadonlySet<string>;
  readonly dirtyPaths: ReadonlySet<string>;
  readonly favorites: readonly string[];
  readonly icons: Readonly<Record<string, string>>;
  readonly focusedFolder: string | null;
  /** Files whose first tag has a colour in the taxonomy. */
  readonly tagColors: ReadonlyMap<string, string>;
  readonly folderNotesEnabled: boolean;
}

interface FileTreeViewProps {
  readonly rows: readonly ExplorerRow[];
  readonly state: RowState;
  readonly emptyText: string;
  readonly onActivate: (row: ExplorerRow, toggleSelection: boolean) => void;
  readonly onMenu: (row: ExplorerRow | null, x: number, y: number) => void;
  readonly onToggleFavorite: (row: ExplorerRow) => void;
  readonly onToggleFocus: (row: ExplorerRow) => void;
  /** Opens a folder's note, or creates it. */
  readonly onFolderNote: (row: ExplorerRow) => void;
  /** Opens or closes a folder from the keyboard, leaving the selection alone. */
  readonly onToggleExpanded: (row: ExplorerRow) => void;
  /** A drag released over a folder row or the empty area ("" is the root). */
  readonly onDrop: (
    path: string,
    kind: "file" | "folder",
    folder: string,
  ) => void;
}

const Row = memo(
  function Row({
    row,
    index,
    hovered,
    selected,
    multi,
    open,
    dirty,
    favorite,
    icon,
    tagColor,
    focused,
    dropTarget,
    folderNote,
    onPointerDown,
    onHover,
    onClick,
    onMenu,
    onToggleFavorite,
    onToggleFocus,
    onFolderNote,
  }: {
    row: ExplorerRow;
    /** Its place in the whole list: each row is moved to its own offset. */
    index: number;
    /** Under the pointer: only then are its inline buttons drawn (they show on hover alone). */
    hovered: boolean;
    selected: boolean;
    multi: boolean;
    open: boolean;
    dirty: boolean;
    favorite: boolean;
    icon: string | undefined;
    tagColor: string | undefined;
    focused: boolean;
    /** Folders while folder notes are on: whether the note is missing, exists, or is open in a tab. */
    folderNote: "missing" | "exists" | "open" | null;
    dropTarget: boolean;
    onPointerDown: (event: ReactPointerEvent, row: ExplorerRow) => void;
    onHover: Dispatch<SetStateAction<string | null>>;
    onClick: (row: ExplorerRow, toggle: boolean) => void;
    onMenu: (row: ExplorerRow, x: number, y: number) => void;
    onToggleFavorite: (row: ExplorerRow) => void;
    onToggleFocus: (row: ExplorerRow) => void;
    onFolderNote: (row: ExplorerRow) => void;
  }) {
    const folder = row.kind === "folder";
    const image = !folder && isImagePath(row.path);
    const glyph = icon ? (
      <IconGlyph name={icon} />
    ) : folder ? (
      row.isExpanded ? (
        <FolderOpen size={16} aria-hidden="true" />
      ) : (
        <Folder size={16} aria-hidden="true" />
      )
    ) : row.isFolderDescription ? (
      <NotebookText size={16} aria-label="Folder note" />
    ) : isImagePath(row.path) ? (
      <Image size={16} aria-hidden="true" />
    ) : (
      <FileText size={16} aria-hidden="true" />
    );
    const classes = [
      "hm-explorer-row tree-button",
      selected && "selected",
      multi && "multi-selected",
      row.hasDescription && "has-folder-note has-description",
      row.isFolderDescription && "folder-note is-folder-description",
      open && "open-in-tab",
      dropTarget && "drop-target tree-drop-into",
    ].filter(Boolean);
    return (
      <div
        role="treeitem"
        tabIndex={0}
        aria-selected={selected}
        aria-expanded={folder && row.hasChildren ? row.isExpanded : undefined}
        className={classes.join(" ")}
        data-explorer-path={row.path}
        data-kind={row.kind}
        style={{
          transform: `translateY(${index * ROW_HEIGHT}px)`,
          height: ROW_HEIGHT,
          paddingLeft: 7 + 16 * Math.min(row.depth, 10),
        }}
        onPointerDown={(event) => onPointerDown(event, row)}
        onPointerEnter={() => onHover(row.path)}
        // An element re-labelled under a resting pointer gets no new enter.
        onPointerMove={() => onHover(row.path)}
        onPointerLeave={() =>
          onHover((current) => (current === row.path ? null : current))
        }
        draggable={image || undefined}
        onDragStart={
          image
            ? (event) => {
                event.dataTransfer.setData("text/plain", row.path);
                event.dataTransfer.setData(KIND_TYPE, row.kind);
                event.dataTransfer.setData(IMAGE_TYPE, row.path);
                event.dataTransfer.effectAllowed = "copy";
              }
            : undefined
        }
        onClick={(event) => onClick(row, event.ctrlKey || event.metaKey)}
        onKeyDown={(event) => {
          if (event.key !== "Enter" && event.key !== " ") return;
          event.preventDefault();
          onClick(row, false);
        }}
        onContextMenu={(event) => {
          event.preventDefault();
          event.stopPropagation();
          onMenu(row, event.clientX, event.clientY);
        }}
      >
        <span className="hm-explorer-chevron tree-chevron">
          {folder &&
            row.hasChildren &&
            (row.isExpanded ? (
              <ChevronDown size={14} />
            ) : (
              <ChevronRight size={14} />
            ))}
        </span>
        {tagColor && (
          <span
            className="hm-explorer-tag-dot tree-tag-indicator"
            title="Tag color"
            style={{ background: tagColor }}
          />
        )}
        <span className="hm-explorer-icon">{glyph}</span>
        <span className="hm-explorer-name tree-label">{row.name}</span>
        {dirty && <span className="hm-explorer-dirty tree-dirty">*</span>}
        {(hovered || favorite || folderNote === "open") && (
          <span
            className="hm-explorer-inline tree-node-buttons"
            data-inline-button=""
          >
            {folder && (
              <button
                type="button"
                title={focused ? "Exit folder focus" : "Focus folder"}
                onClick={(event) => {
                  event.stopPropagation();
                  onToggleFocus(row);
                }}
              >
                <Crosshair size={13} />
              </button>
            )}
            {folderNote && (
              <button
                type="button"
                title={`${folderNote === "missing" ? "Create" : "Open"} ${row.name} folder note`}
                className={
                  folderNote === "open"
                    ? "tree-inline-button active available"
                    : folderNote === "exists"
                      ? "tree-inline-button available"
                      : "tree-inline-button"
                }
                onClick={(event) => {
                  event.stopPropagation();
                  onFolderNote(row);
                }}
              >
                <NotebookText size={13} />
              </button>
            )}
            <button
              type="button"
              title={favorite ? "Remove favorite" : "Add favorite"}
              className={`tree-inline-button folder-favorite-button${favorite ? " active" : ""}`}
              onClick={(event) => {
                event.stopPropagation();
                onToggleFavorite(row);
              }}
            >
              <Star size={13} />
            </button>
          </span>
        )}
      </div>
    );
  },
  // A folder opened or closed builds every row anew: a row equal field by field keeps its drawing.
  sameRowProps,
);

interface DragState {
  readonly path: string;
  readonly kind: "file" | "folder";
  readonly x: number;
  readonly y: number;
  active: boolean;
}

export function FileTreeView({
  rows,
  state,
  emptyText,
  onActivate,
  onMenu,
  onToggleFavorite,
  onToggleFocus,
  onFolderNote,
  onToggleExpanded,
  onDrop,
}: FileTreeViewProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const [scrollTop, setScrollTop] = useState(0);
  const [viewport, setViewport] = useState(680);
  const rowCount = useRef(rows.length);
  rowCount.current = rows.length;
  const frame = useRef<number | null>(null);
  const drag = useRef<DragState | null>(null);
  const suppressClick = useRef(false);
  const [dropFolder, setDropFolder] = useState<string | null>(null);
  // Rows drawn while scrolling are kept small: a row's inline buttons exist only under the pointer.
  const [hoveredPath, setHoveredPath] = useState<string | null>(null);

  useLayoutEffect(() => {
    const element = scroller.current;
    if (!element) return;
    const observer = new ResizeObserver(() =>
      setViewport(element.clientHeight || 680),
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  // One scroll update per animation frame, and a render only when the drawn window of rows moves:
  // scrolling within the rows already drawn is the window's own work.
  const onScroll = () => {
    if (frame.current !== null) return;
    frame.current = requestAnimationFrame(() => {
      frame.current = null;
      const top = scroller.current?.scrollTop ?? 0;
      setScrollTop((current) =>
        sameWindow(rowCount.current, current, top, viewport) ? current : top,
      );
    });
  };
  useEffect(
    () => () => {
      if (frame.current !== null) cancelAnimationFrame(frame.current);
    },
    [],
  );

  const folderUnder = (x: number, y: number): string | null | undefined => {
    const element = document
      .elementFromPoint(x, y)
      ?.closest<HTMLElement>("[data-explorer-path]");
    if (!element)
      return scroller.current?.contains(document.elementFromPoint(x, y))
        ? ""
        : undefined;
    return element.dataset.kind === "folder"
      ? (element.dataset.explorerPath ?? null)
      : null;
  };

  useEffect(() => {
    const move = (event: PointerEvent) => {
      const current = drag.current;
      if (!current) return;
      if (
        !current.active &&
        Math.hypot(event.clientX - current.x, event.clientY - current.y) >
          DRAG_THRESHOLD
      )
        current.active = true;
      if (current.active)
        setDropFolder(folderUnder(event.clientX, event.clientY) || null);
    };
    const up = (event: PointerEvent) => {
      const current = drag.current;
      drag.current = null;
      setDropFolder(null);
      if (!current?.active) return;
      suppressClick.current = true;
      setTimeout(() => {
        suppressClick.current = false;
      });
      const folder = folderUnder(event.clientX, event.clientY);
      if (folder === null || folder === undefined) return;
      if (folder === current.path || folder.startsWith(`${current.path}/`))
        return;
      onDrop(current.path, current.kind, folder);
    };
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", up);
    return () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", up);
    };
  }, [onDrop]);

  const onPointerDown = useCallback(
    (event: ReactPointerEvent, row: ExplorerRow) => {
      if (
        event.button !== 0 ||
        (event.target as HTMLElement).closest("[data-inline-button]") ||
        isImagePath(row.path)
      )
        return;
      drag.current = {
        path: row.path,
        kind: row.kind,
        x: event.clientX,
        y: event.clientY,
        active: false,
      };
    },
    [],
  );
  const onClick = useCallback(
    (row: ExplorerRow, toggle: boolean) => {
      if (!suppressClick.current) onActivate(row, toggle);
    },
    [onActivate],
  );
  const onRowMenu = useCallback(
    (row: ExplorerRow, x: number, y: number) => onMenu(row, x, y),
    [onMenu],
  );

  const { first, count } = visibleWindow(rows.length, scrollTop, viewport);
  const pool = windowPool(rows.length, viewport);
  const drawn = slotOrder(first, count, pool);

  // Focus follows its row: onto the element that now draws it, or off an element re-labelled with
  // another row (as when the row's element was removed).
  const focusedPath = useRef<string | null>(null);
  useLayoutEffect(() => {
    const element = scroller.current;
    const path = focusedPath.current;
    if (!element || path === null) return;
    const active = document.activeElement;
    const holder = [
      ...element.querySelectorAll<HTMLElement>("[data-explorer-path]"),
    ].find((candidate) => candidate.dataset.explorerPath === path);
    if (holder && holder !== active && !holder.contains(active))
      holder.focus({ preventScroll: true });
    else if (
      !holder &&
      active instanceof HTMLElement &&
      element.contains(active)
    ) {
      focusedPath.current = null;
      active.blur();
    }
  });

  // Arrows, Home and End on a row: the focus goes to the row the key names, scrolled into the drawn
  // window first when it lies outside (the layout effect above then focuses its element).
  const onTreeKey = (event: ReactKeyboardEvent) => {
    const target = event.target as HTMLElement;
    if (
      event.altKey ||
      event.ctrlKey ||
      event.metaKey ||
      target.getAttribute("role") !== "treeitem"
    )
      return;
    const index = rows.findIndex(
      (row) => row.path === target.dataset.explorerPath,
    );
    const action = treeKeyAction(rows, index, event.key);
    if (!action) return;
    event.preventDefault();
    if (action.type === "toggle") {
      onToggleExpanded(rows[action.index]!);
      return;
    }
    const path = rows[action.index]!.path;
    focusedPath.current = path;
    const element = scroller.current;
    if (!element) return;
    const top = action.index * ROW_HEIGHT;
    const height = element.clientHeight || viewport;
    const nextTop =
      top < element.scrollTop
        ? top
        : top + ROW_HEIGHT > element.scrollTop + height
          ? top + ROW_HEIGHT - height
          : element.scrollTop;
    if (nextTop !== element.scrollTop) element.scrollTop = nextTop;
    const holder = [
      ...element.querySelectorAll<HTMLElement>("[data-explorer-path]"),
    ].find((candidate) => candidate.dataset.explorerPath === path);
    if (holder) holder.focus({ preventScroll: true });
    else setScrollTop(nextTop);
  };

  // Tab and Shift+Tab from the last or first focusable part of a row go to the next or previous
  // row of the list when it is drawn: the elements stand in slot order, not in list order.
  const onTabKey = (event: ReactKeyboardEvent) => {
    if (event.key !== "Tab") {
      onTreeKey(event);
      return;
    }
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const target = event.target as HTMLElement;
    const current = target.closest<HTMLElement>("[data-explorer-path]");
    if (!current || !scroller.current) return;
    const parts = [
      current,
      ...current.querySelectorAll<HTMLElement>("button, [tabindex]"),
    ];
    const at = parts.indexOf(target);
    if (event.shiftKey ? at > 0 : at < parts.length - 1) return;
    const index =
      first +
      rows
        .slice(first, first + count)
        .findIndex((row) => row.path === current.dataset.explorerPath);
    const next = rows[index + (event.shiftKey ? -1 : 1)];
    const elements = [
      ...scroller.current.querySelectorAll<HTMLElement>("[data-explorer-path]"),
    ];
    const nextElement =
      next &&
      elements.find((element) => element.dataset.explorerPath === next.path);
    if (nextElement) {
      event.preventDefault();
      if (event.shiftKey) {
        const inner = [
          ...nextElement.querySelectorAll<HTMLElement>("button, [tabindex]"),
        ];
        (inner.at(-1) ?? nextElement).focus();
      } else nextElement.focus();
      return;
    }
    // The list's end within the window: focus leaves the tree from its first or last element.
    const edge = event.shiftKey ? elements[0] : elements.at(-1);
    if (edge && edge !== current) {
      const inner = [
        ...edge.querySelectorAll<HTMLElement>("button, [tabindex]"),
      ];
      (event.shiftKey ? edge : (inner.at(-1) ?? edge)).focus({
        preventScroll: true,
      });
    }
  };

  return (
    <div
      ref={scroller}
      className="hm-explorer-tree explorer-tree-surface tree-list"
      role="tree"
      aria-label="Files"
      data-row-count={rows.length}
      data-drawn-rows={drawn.length}
      onScroll={onScroll}
      onKeyDown={onTabKey}
      onFocus={(event) => {
        focusedPath.current =
          (event.target as HTMLElement).closest<HTMLElement>(
            "[data-explorer-path]",
          )?.dataset.explorerPath ?? null;
      }}
      onBlur={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget as Node | null))
          focusedPath.current = null;
      }}
      onDragOver={(event) => {
        if (event.dataTransfer.types.includes(IMAGE_TYPE))
          event.preventDefault();
      }}
      onDrop={(event) => {
        const path = event.dataTransfer.getData(IMAGE_TYPE);
        if (!path) return;
        event.preventDefault();
        const element = (event.target as HTMLElement).closest<HTMLElement>(
          "[data-explorer-path]",
        );
        let folder = "";
        if (element) {
          const box = element.getBoundingClientRect();
          folder = dropFolderFor(
            {
              path: element.dataset.explorerPath ?? "",
              kind: element.dataset.kind === "folder" ? "folder" : "file",
            },
            (event.clientY - box.top) / box.height,
          );
        }
        if (folder === path || folder.startsWith(`${path}/`)) return;
        onDrop(path, "file", folder);
      }}
      onContextMenu={(event) => {
        event.preventDefault();
        onMenu(null, event.clientX, event.clientY);
      }}
    >
      {rows.length === 0 && (
        <p className="dock-empty explorer-empty-state">{emptyText}</p>
      )}
      <div
        className="hm-explorer-rows"
        style={{ height: rows.length * ROW_HEIGHT }}
      >
        {drawn.map((index) => {
          const row = rows[index];
          return (
            <Row
              key={index % pool}
              row={row}
              index={index}
              hovered={row.path === hoveredPath}
              selected={row.path === state.selectedPath}
              multi={state.selection.includes(row.path)}
              open={state.openPaths.has(row.path)}
              dirty={state.dirtyPaths.has(row.path)}
              favorite={state.favorites.includes(row.path)}
              icon={state.icons[row.path]}
              tagColor={state.tagColors.get(row.path)}
              focused={row.path === state.focusedFolder}
              dropTarget={row.path === dropFolder}
              folderNote={
                row.kind !== "folder" || !state.folderNotesEnabled
                  ? null
                  : !row.hasDescription
                    ? "missing"
                    : state.openPaths.has(`${row.path}.md`)
                      ? "open"
                      : "exists"
              }
              onPointerDown={onPointerDown}
              onHover={setHoveredPath}
              onClick={onClick}
              onMenu={onRowMenu}
              onToggleFavorite={onToggleFavorite}
              onToggleFocus={onToggleFocus}
              onFolderNote={onFolderNote}
            />
          );
        })}
      </div>
    </div>
  );
}
