// The explorer's header: file search, the four sections and the tree's expand tools.
import { useState } from "react";
import { ChevronsDownUp, ChevronsUpDown, LocateFixed } from "lucide-react";
import type { ExplorerSection } from "../../model/notesSettings";

const sections: readonly [ExplorerSection, string][] = [
  ["allFiles", "All Files"],
  ["favorites", "Favorites"],
  ["ecosystem", "Ecosystem"],
  ["images", "Images"],
];

export function ExplorerToolbar({
  search,
  setSearch,
  section,
  onSection,
  anyExpanded,
  collapseAll,
  expandAll,
  activePath,
  onShowActive,
  depthStart,
  deepest,
  onExpandDepth,
}: {
  search: string;
  setSearch: (text: string) => void;
  section: ExplorerSection;
  onSection: (section: ExplorerSection) => void;
  anyExpanded: boolean;
  collapseAll: () => void;
  expandAll: () => void;
  activePath: string | null;
  onShowActive: () => void;
  depthStart: number;
  deepest: number;
  onExpandDepth: (depth: number) => void;
}) {
  const [depthMenu, setDepthMenu] = useState(false);
  return (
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
            onClick={() => onSection(id)}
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
          disabled={!activePath}
          onClick={onShowActive}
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
                  onExpandDepth(depth);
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
  );
}
