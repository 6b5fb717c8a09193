// The command palette and, in quick-switcher mode, the file switcher: one searchable list of entries.
import {
  ChevronRight,
  Clock,
  FileText,
  Filter,
  Hash,
  Star,
  Terminal,
  X,
} from "lucide-react";
import {
  memo,
  useEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
} from "react";
import { useUiTexts } from "../../suite/web/i18n/UiLanguageProvider";
import type { PropertiesConfig } from "../model/propertiesConfig";
import type { FileAccessStat } from "../workspace/model/frecency";
import type {
  CommandPaletteEntry,
  FilePaletteEntry,
  HeaderPaletteEntry,
  PaletteEntry,
  TagPaletteEntry,
} from "./paletteEntries";
import {
  createPaletteSearch,
  fileCandidateIndex,
  noFileFilters,
  type FileFilters,
  type PaletteMode,
} from "./paletteSearch";
import "./palette.css";

export interface CommandPaletteProps {
  isOpen: boolean;
  onClose(): void;
  mode?: PaletteMode;
  fileResults: readonly FilePaletteEntry[];
  commandResults?: readonly CommandPaletteEntry[];
  headerResults?: readonly HeaderPaletteEntry[];
  tagResults?: readonly TagPaletteEntry[];
  recentFiles?: readonly string[];
  favorites?: readonly string[];
  fileAccessStats?: readonly FileAccessStat[];
  quickSwitcherMode?: boolean;
  taxonomyConfig?: PropertiesConfig;
  onSelectFile(path: string): void;
  onSelectCommand?(commandId: string): void;
  onSelectHeader?(line: number): void;
  onSelectTag?(tag: string): void;
}

const none: readonly never[] = [];
const modePrefix: Readonly<Record<PaletteMode, string>> = {
  files: "",
  headers: "@",
  tags: "#",
  commands: ">",
};

// The rows' icons never change: the same elements let React skip them when a keystroke rewrites the rows.
const fileIcon = <FileText size={15} />;
const commandIcon = <Terminal size={15} />;
const hashIcon = <Hash size={15} />;
const rowArrow = (
  <ChevronRight size={14} aria-hidden="true" className="result-arrow" />
);

export function CommandPalette(props: CommandPaletteProps) {
  return props.isOpen ? <OpenPalette {...props} /> : null;
}

function OpenPalette({
  onClose,
  mode: initialMode = "files",
  fileResults,
  commandResults = none,
  headerResults = none,
  tagResults = none,
  recentFiles = none,
  favorites = none,
  fileAccessStats = none,
  quickSwitcherMode = false,
  taxonomyConfig,
  onSelectFile,
  onSelectCommand,
  onSelectHeader,
  onSelectTag,
}: CommandPaletteProps) {
  const texts = useUiTexts();
  const [typed, setTyped] = useState(
    quickSwitcherMode ? "" : modePrefix[initialMode],
  );
  const [filters, setFilters] = useState<FileFilters>(noFileFilters);
  const [filtersShown, setFiltersShown] = useState(false);
  const inputRef = useRef<HTMLInputElement>(null);
  const listRef = useRef<HTMLDivElement>(null);

  const search = useMemo(
    () =>
      createPaletteSearch(
        {
          files: fileResults,
          commands: quickSwitcherMode ? none : commandResults,
          headers: quickSwitcherMode ? none : headerResults,
          tags: quickSwitcherMode ? none : tagResults,
          recentFiles,
          favorites,
          fileAccessStats,
          quickSwitcherMode,
        },
        filters,
      ),
    [
      fileResults,
      commandResults,
      headerResults,
      tagResults,
      recentFiles,
      favorites,
      fileAccessStats,
      quickSwitcherMode,
      filters,
    ],
  );
  const { mode, results } = useMemo(() => search(typed), [search, typed]);
  // The highlight belongs to one result list: new results start at the top without a second render.
  const [highlighted, setHighlighted] = useState<{
    results: readonly PaletteEntry[];
    index: number;
  }>({ results, index: 0 });
  const highlight = highlighted.results === results ? highlighted.index : 0;
  const setHighlight = (index: number) => setHighlighted({ results, index });

  // Focus after the event that opened the palette, so its key does not land in the input; then build the
  // file search index before the first keystroke needs it.
  useEffect(() => {
    const timer = setTimeout(() => {
      inputRef.current?.focus();
      fileCandidateIndex(fileResults);
    }, 0);
    return () => clearTimeout(timer);
  }, []);
  useEffect(() => {
    listRef.current
      ?.querySelector(`[data-index="${highlight}"]`)
      ?.scrollIntoView?.({ block: "nearest", behavior: "smooth" });
  }, [highlight]);

  const types = taxonomyConfig?.entityTypes.definitions ?? none;
  const statuses = taxonomyConfig?.statuses.definitions ?? none;
  const typeLabel = (id: string) =>
    types.find((type) => type.id === id)?.label ?? id;
  const statusLabel = (id: string) =>
    statuses.find((status) => status.id === id)?.label ?? id;
  const recent = useMemo(() => new Set(recentFiles), [recentFiles]);
  const favorite = useMemo(() => new Set(favorites), [favorites]);

  const choose = (entry: PaletteEntry | undefined) => {
    if (!entry) return;
    onClose();
    if (entry.type === "file") onSelectFile(entry.path);
    else if (entry.type === "command") onSelectCommand?.(entry.commandId);
    else if (entry.type === "header") onSelectHeader?.(entry.line);
    else onSelectTag?.(entry.tag);
  };

  // The rows are memoised, so their handlers must not change with every render: they call the latest
  // render's through a ref.
  const latest = useRef({ setHighlight, choose });
  latest.current = { setHighlight, choose };
  const [onRowHover] = useState(
    () => (index: number) => latest.current.setHighlight(index),
  );
  const [onRowChoose] = useState(
    () => (entry: PaletteEntry) => latest.current.choose(entry),
  );

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "ArrowDown")
      setHighlight(Math.min(highlight + 1, Math.max(results.length - 1, 0)));
    else if (event.key === "ArrowUp") setHighlight(Math.max(highlight - 1, 0));
    else if (event.key === "Enter") choose(results[highlight]);
    else if (event.key === "Escape") onClose();
    else return;
    event.preventDefault();
    event.stopPropagation();
  };

  const placeholder = {
    files: texts.searchFiles,
    headers: "Search headers in current file…",
    tags: texts.searchTags,
    commands: texts.searchCommands,
  }[mode];
  const footerMode = {
    files: "📄 Files",
    headers: "📑 Headers",
    tags: "🏷️ Tags",
    commands: "⌘ Commands",
  }[mode];
  const canFilter =
    mode === "files" && (types.length > 0 || statuses.length > 0);

  return (
    <div
      className="command-palette-backdrop"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div
        className="command-palette"
        role="dialog"
        aria-modal="true"
        aria-label={quickSwitcherMode ? "Quick switcher" : "Command palette"}
        data-mode={mode}
        onKeyDown={onKeyDown}
      >
        <div className="command-palette-header">
          <input
            ref={inputRef}
            className="command-palette-input"
            value={typed}
            placeholder={placeholder}
            aria-label={placeholder}
            role="combobox"
            aria-expanded="true"
            aria-controls="command-palette-results"
            aria-activedescendant={
              results.length > 0 ? `hm-palette-option-${highlight}` : undefined
            }
            spellCheck={false}
            onChange={(event) => setTyped(event.target.value)}
          />
          {typed !== "" && (
            <button
              type="button"
              className="clear-button"
              aria-label={texts.clearSearch}
              title={texts.clearSearch}
              onClick={() => {
                setTyped("");
                inputRef.current?.focus();
              }}
            >
              <X size={14} />
            </button>
          )}
          {canFilter && (
            <button
              type="button"
              className={`filter-toggle-button${filtersShown ? " active" : ""}`}
              aria-label={texts.toggleFilters}
              aria-pressed={filtersShown}
              title={texts.filterByTypeOrStatus}
              onClick={() => setFiltersShown((shown) => !shown)}
            >
              <Filter size={14} />
            </button>
          )}
        </div>
        {canFilter && filtersShown && (
          <div className="command-palette-filters">
            {types.length > 0 && (
              <label className="filter-group">
                Type:
                <select
                  value={filters.entityType}
                  onChange={(event) =>
                    setFilters({ ...filters, entityType: event.target.value })
                  }
                >
                  <option value="">{texts.allTypes}</option>
                  {types.map((type) => (
                    <option key={type.id} value={type.id}>
                      {type.label}
                    </option>
                  ))}
                </select>
              </label>
            )}
            {statuses.length > 0 && (
              <label className="filter-group">
                Status:
                <select
                  value={filters.status}
                  onChange={(event) =>
                    setFilters({ ...filters, status: event.target.value })
                  }
                >
                  <option value="">{texts.allStatuses}</option>
                  {statuses.map((status) => (
                    <option key={status.id} value={status.id}>
                      {status.label}
                    </option>
                  ))}
                </select>
              </label>
            )}
            {(filters.entityType !== "" || filters.status !== "") && (
              <button
                type="button"
                className="clear-filters-button"
                onClick={() => setFilters(noFileFilters)}
              >
                {texts.clearFilters}
              </button>
            )}
          </div>
        )}
        <div
          className="command-palette-results"
          id="command-palette-results"
          role="listbox"
          ref={listRef}
        >
          {results.length === 0 ? (
            <div className="no-results">
              <p>No results found</p>
              {mode === "files" && typed !== "" && !quickSwitcherMode && (
                <p className="no-results-hint">
                  Try @ for headers, # for tags, or &gt; for commands
                </p>
              )}
            </div>
          ) : (
            results.map((entry, index) => (
              // Keyed by place: a keystroke rewrites the rows' texts in place instead of building new rows,
              // whose elements the page would style and lay out anew.
              <PaletteRow
                key={index}
                entry={entry}
                index={index}
                selected={index === highlight}
                recent={entry.type === "file" && recent.has(entry.path)}
                favorite={entry.type === "file" && favorite.has(entry.path)}
                typeText={
                  entry.type === "file" ? typeLabel(entry.entityType) : ""
                }
                statusText={
                  entry.type === "file" ? statusLabel(entry.status) : ""
                }
                onHover={onRowHover}
                onChoose={onRowChoose}
              />
            ))
          )}
        </div>
        <div className="command-palette-footer">
          <span className="palette-mode-indicator">{footerMode}</span>
          <span className="palette-hints">{texts.navigateSelectClose}</span>
        </div>
      </div>
    </div>
  );
}

interface PaletteRowProps {
  entry: PaletteEntry;
  index: number;
  selected: boolean;
  recent: boolean;
  favorite: boolean;
  typeText: string;
  statusText: string;
  onHover(index: number): void;
  onChoose(entry: PaletteEntry): void;
}

// Memoised: a row whose entry and highlight did not change renders nothing on a keystroke.
const PaletteRow = memo(function PaletteRow({
  entry,
  index,
  selected,
  recent,
  favorite,
  typeText,
  statusText,
  onHover,
  onChoose,
}: PaletteRowProps) {
  return (
    <div
      id={`hm-palette-option-${index}`}
      data-index={index}
      data-entry-type={entry.type}
      data-entry-id={entry.id}
      role="option"
      aria-selected={selected}
      className={`command-palette-result${selected ? " selected" : ""}`}
      onMouseEnter={() => onHover(index)}
      onMouseDown={(event) => event.preventDefault()}
      onClick={() => onChoose(entry)}
    >
      <span className="result-icon-container" aria-hidden="true">
        {entry.type === "file"
          ? fileIcon
          : entry.type === "command"
            ? commandIcon
            : hashIcon}
      </span>
      <span className="result-content">
        <span className="result-title">
          {entry.title}
          {recent && (
            <Clock size={12} className="recent-indicator" aria-label="Recent" />
          )}
          {favorite && (
            <Star
              size={12}
              className="favorite-indicator"
              aria-label="Favorite"
            />
          )}
        </span>
        {entry.type !== "header" && (
          <span className="result-subtitle">{entry.subtitle}</span>
        )}
        {entry.type === "file" && (
          <span className="result-taxonomy">
            <span className="taxonomy-badge type-badge">{typeText}</span>
            <span className="taxonomy-badge status-badge">{statusText}</span>
            {entry.tags.length > 0 && (
              <span className="taxonomy-badge tags-badge">
                {tagsText(entry.tags)}
              </span>
            )}
          </span>
        )}
        {entry.type === "tag" && (
          <span className="result-tag-path">{entry.fullPath}</span>
        )}
      </span>
      {entry.type === "command" && entry.shortcut !== "" && (
        <kbd className="result-shortcut">{entry.shortcut}</kbd>
      )}
      {rowArrow}
    </div>
  );
});

// The first three tags by their last segment, and how many more there are.
function tagsText(tags: readonly string[]): string {
  const shown = tags
    .slice(0, 3)
    .map((tag) => tag.split("/").at(-1))
    .join(", ");
  return tags.length > 3 ? `${shown} +${tags.length - 3}` : shown;
}
