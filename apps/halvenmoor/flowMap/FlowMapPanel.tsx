// The Flow Map dock panel: the graph of the universe, its settings panel and the accessible node browser.
import { ChevronDown, ChevronRight, Network, X } from "lucide-react";
import { useMemo, useState, type ReactNode } from "react";
import {
  defaultGraphSettings,
  type GraphSettings,
} from "../model/notesSettings";
import type { VaultIndex } from "../model/vaultIndex";
import type { FlowNode } from "./flowMapModel";
import { GraphView } from "./GraphView";
import { useFlowMap } from "./useFlowMap";
import "./flowMap.css";

interface FlowMapPanelProps {
  index: VaultIndex;
  settings: GraphSettings;
  activePath: string | null;
  onSettingsChange(settings: GraphSettings): void;
  onOpenNote(path: string): void;
}

export function FlowMapPanel({
  index,
  settings,
  activePath,
  onSettingsChange,
  onOpenNote,
}: FlowMapPanelProps) {
  const graph = useFlowMap(index, settings, activePath);
  const [resetSignal, setResetSignal] = useState(0);
  const [browserOpen, setBrowserOpen] = useState(false);
  // The view stays mounted from loading to the map: it is measured before the map arrives.
  const view = (
    <GraphView
      graphData={graph}
      settings={settings}
      activeNodeId={activePath}
      resetSignal={resetSignal}
      onNodeClick={onOpenNote}
    />
  );
  if (!graph)
    return (
      <div className="graph-panel graph-panel-view" aria-busy="true">
        {view}
        <p className="graph-loading-state">Loading graph...</p>
      </div>
    );
  const linkCount = graph.links.sources.length;
  const hasActiveNote =
    activePath !== null && graph.nodes.some((node) => node.id === activePath);
  return (
    <div
      className="graph-panel graph-panel-view"
      data-node-count={graph.nodes.length}
      data-link-count={linkCount}
    >
      {view}
      <GraphControls
        settings={settings}
        nodeCount={graph.nodes.length}
        linkCount={linkCount}
        hasActiveNote={hasActiveNote || activePath !== null}
        onSettingsChange={onSettingsChange}
        onResetView={() => setResetSignal((value) => value + 1)}
      />
      <button
        type="button"
        className="graph-node-browser-toggle"
        title="Browse Flow Map nodes"
        aria-haspopup="dialog"
        aria-expanded={browserOpen}
        onClick={() => setBrowserOpen((open) => !open)}
      >
        <Network size={14} aria-hidden="true" /> Nodes {graph.nodes.length}
      </button>
      {browserOpen && (
        <NodeBrowser
          nodes={graph.nodes}
          activePath={activePath}
          onClose={() => setBrowserOpen(false)}
          onOpen={(path) => {
            setBrowserOpen(false);
            onOpenNote(path);
          }}
        />
      )}
    </div>
  );
}

function NodeBrowser({
  nodes,
  activePath,
  onClose,
  onOpen,
}: {
  nodes: readonly FlowNode[];
  activePath: string | null;
  onClose(): void;
  onOpen(path: string): void;
}) {
  const [filter, setFilter] = useState("");
  const shown = useMemo(() => {
    const wanted = filter.trim().toLocaleLowerCase();
    return nodes
      .filter(
        (node) =>
          wanted === "" ||
          [node.label, node.type, node.path ?? "", ...node.tags].some((text) =>
            text.toLocaleLowerCase().includes(wanted),
          ),
      )
      .sort((a, b) => a.label.localeCompare(b.label));
  }, [nodes, filter]);
  return (
    <div
      className="graph-node-browser"
      role="dialog"
      aria-label="Flow Map nodes"
      onPointerDown={(event) => event.stopPropagation()}
    >
      <header className="graph-node-browser-header">
        <h3>Flow Map nodes</h3>
        <button
          type="button"
          className="icon-button"
          aria-label="Close Flow Map nodes"
          onClick={onClose}
        >
          <X size={14} />
        </button>
      </header>
      <input
        value={filter}
        className="graph-node-browser-search"
        placeholder="Filter nodes"
        aria-label="Filter Flow Map nodes"
        onChange={(event) => setFilter(event.target.value)}
        autoFocus
      />
      {shown.length === 0 ? (
        <p className="graph-node-browser-empty">No matching nodes.</p>
      ) : (
        <ul className="graph-node-browser-list">
          {shown.map((node) => (
            <li key={node.id}>
              <button
                type="button"
                className={`graph-node-browser-item${node.id === activePath ? " active" : ""}`}
                aria-current={node.id === activePath ? "true" : undefined}
                disabled={!node.path}
                title={node.path ?? "This node has no note to open"}
                data-node-id={node.id}
                onClick={() => node.path && onOpen(node.path)}
              >
                <span
                  className="graph-node-browser-dot"
                  style={{ background: node.color }}
                  aria-hidden="true"
                />
                <span className="graph-node-browser-label">{node.label}</span>
                <span className="graph-node-browser-copy">
                  {node.type} · {node.degree} connections
                </span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

function Section({
  title,
  initiallyOpen,
  children,
}: {
  title: string;
  initiallyOpen: boolean;
  children: ReactNode;
}) {
  const [open, setOpen] = useState(initiallyOpen);
  return (
    <section className="graph-controls-section">
      <button
        type="button"
        className="filter-header"
        aria-expanded={open}
        onClick={() => setOpen((value) => !value)}
      >
        {open ? (
          <ChevronDown size={13} aria-hidden="true" />
        ) : (
          <ChevronRight size={13} aria-hidden="true" />
        )}
        {title}
      </button>
      {open && <div className="graph-section-body">{children}</div>}
    </section>
  );
}

type BooleanKey = {
  [K in keyof GraphSettings]: GraphSettings[K] extends boolean ? K : never;
}[keyof GraphSettings];
type NumberKey = {
  [K in keyof GraphSettings]: GraphSettings[K] extends number ? K : never;
}[keyof GraphSettings];

const filterBoxes: readonly [BooleanKey, string][] = [
  ["showTags", "Tags"],
  ["existingFilesOnly", "Existing files only"],
  ["showOrphans", "Orphans"],
  ["showWikilinks", "Wikilinks"],
  ["showHierarchy", "Hierarchy"],
  ["showTagRelations", "Shared tags"],
];
const displaySliders: readonly [NumberKey, string, number, number, number][] = [
  ["textFadeThreshold", "Text fade threshold", 0, 1, 0.05],
  ["nodeSize", "Node size", 0.5, 2.5, 0.1],
  ["linkThickness", "Link thickness", 0.5, 3, 0.1],
];
const forceSliders: readonly [NumberKey, string, number, number, number][] = [
  ["centerForce", "Center force", 0, 0.3, 0.01],
  ["repelForce", "Repel force", 40, 600, 10],
  ["linkForce", "Link force", 0, 1, 0.05],
  ["linkDistance", "Link distance", 30, 260, 5],
];

const shownValue = (value: number) =>
  Number.isInteger(value) ? String(value) : value.toFixed(2);

function GraphControls({
  settings,
  nodeCount,
  linkCount,
  hasActiveNote,
  onSettingsChange,
  onResetView,
}: {
  settings: GraphSettings;
  nodeCount: number;
  linkCount: number;
  hasActiveNote: boolean;
  onSettingsChange(settings: GraphSettings): void;
  onResetView(): void;
}) {
  const [expanded, setExpanded] = useState(false);
  const change = (patch: Partial<GraphSettings>) =>
    onSettingsChange({ ...settings, ...patch });
  const slider = (
    [key, label, min, max, step]: readonly [
      NumberKey,
      string,
      number,
      number,
      number,
    ],
    disabled = false,
  ) => (
    <label key={key} className="graph-slider-field">
      <span className="control-label">
        {label}: {shownValue(settings[key])}
      </span>
      <input
        type="range"
        className="slider"
        min={min}
        max={max}
        step={step}
        value={settings[key]}
        disabled={disabled}
        onChange={(event) => change({ [key]: Number(event.target.value) })}
      />
    </label>
  );
  return (
    <div
      className={`graph-floating-controls${expanded ? " expanded" : ""}`}
      aria-label="Graph Settings"
    >
      <div className="graph-floating-controls-handle">
        <span>Graph Controls</span>
        <button
          type="button"
          className="graph-floating-controls-toggle"
          aria-expanded={expanded}
          aria-label={expanded ? "Hide graph controls" : "Show graph controls"}
          onClick={() => setExpanded((value) => !value)}
        >
          {expanded ? <ChevronDown size={14} /> : <ChevronRight size={14} />}
        </button>
      </div>
      {expanded && (
        <div className="graph-controls">
          <h3 className="graph-controls-title">Graph Settings</h3>
          <p className="graph-stats">
            <span className="stat">{nodeCount} nodes</span> ·{" "}
            <span className="stat">{linkCount} links</span>
          </p>
          <div className="graph-controls-actions">
            <button type="button" onClick={onResetView}>
              Reset view
            </button>
            <button
              type="button"
              onClick={() => onSettingsChange(defaultGraphSettings)}
            >
              Restore default settings
            </button>
          </div>
          <Section title="Filters" initiallyOpen>
            <input
              type="search"
              className="graph-search-field"
              value={settings.searchQuery}
              placeholder="Search files..."
              aria-label="Search files..."
              onChange={(event) => change({ searchQuery: event.target.value })}
            />
            {filterBoxes.map(([key, label]) => (
              <label key={key} className="checkbox-item">
                <input
                  type="checkbox"
                  checked={settings[key]}
                  onChange={(event) => change({ [key]: event.target.checked })}
                />
                {label}
              </label>
            ))}
          </Section>
          <Section title="Display" initiallyOpen>
            <label className="checkbox-item">
              <input
                type="checkbox"
                checked={settings.showArrows}
                onChange={(event) =>
                  change({ showArrows: event.target.checked })
                }
              />
              Arrows
            </label>
            {displaySliders.map((entry) => slider(entry))}
          </Section>
          <Section title="Forces" initiallyOpen>
            {forceSliders.map((entry) => slider(entry))}
          </Section>
          <Section title="Local graph" initiallyOpen>
            <div
              role="group"
              aria-label="Graph mode"
              className="button-group graph-mode-group"
            >
              <button
                type="button"
                className="btn-group-item"
                aria-pressed={settings.mode !== "local"}
                onClick={() => change({ mode: "global" })}
              >
                Global
              </button>
              <button
                type="button"
                className="btn-group-item"
                aria-pressed={settings.mode === "local"}
                disabled={!hasActiveNote}
                title={
                  hasActiveNote
                    ? "Show local graph"
                    : "Open a note to use local graph"
                }
                onClick={() => change({ mode: "local" })}
              >
                Local
              </button>
            </div>
            {slider(["depth", "Depth", 1, 5, 1], settings.mode !== "local")}
          </Section>
        </div>
      )}
    </div>
  );
}
