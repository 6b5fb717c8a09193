import {
  ChevronDown,
  ChevronRight,
  CircleDot,
  GitBranch,
  MessageSquare,
  Pencil,
  Plus,
  Sparkles,
  Trash2,
  Zap,
} from "lucide-react";
import {
  useState,
  type CSSProperties,
  type MouseEvent,
  type ReactNode,
} from "react";
import { isPresentableCanonEntity } from "../model/canonSearch";
import { countConditions } from "../model/logic";
import { findEvent, listCrossSequenceConnections } from "../model/lookups";
import { buildSequenceOutline, type OutlineNode } from "../model/outline";
import type { Branch, Sequence, StoryProject } from "../model/project";
import { ResizableSidePanel } from "./ResizableSidePanel";

export type OutlineTab = "sequence" | "branches" | "paths";

export interface StoryChoice {
  readonly id: string;
  readonly name: string;
}

export interface StoriesPanelProps {
  readonly project: StoryProject;
  readonly stories: readonly StoryChoice[];
  readonly activeStoryId?: string;
  readonly open: boolean;
  /** A file tree id: "file:sequence:<id>", "file:branch:<id>", "file:event:<id>" or "file:path:<id>". */
  readonly selectedId?: string;
  readonly onToggle: () => void;
  /** Dragging the panel's edge: the width asked for, a reset to the default, and whether a drag is going on. */
  readonly onResize?: (width: number) => void;
  readonly onResetWidth?: () => void;
  readonly onResizeStateChange?: (active: boolean) => void;
  readonly onContextMenu?: (event: MouseEvent) => void;
  readonly onSequenceChange: (sequenceId: string) => void;
  readonly onStoryChange: (storyId: string | undefined) => void;
  readonly onCreateStory: () => void;
  readonly onRenameStory: (storyId: string) => void;
  readonly onDeleteStory: (storyId: string) => void;
  readonly onCreateSequence: () => void;
  readonly onRenameSequence: (sequenceId: string) => void;
  readonly onDeleteSequence: (sequenceId: string) => void;
  readonly onUpdateSequence: (id: string, patch: Partial<Sequence>) => void;
  readonly onCreateBranch: () => void;
  readonly onUpdateBranch: (id: string, patch: Partial<Branch>) => void;
  readonly onDeleteBranch: (id: string) => void;
  readonly onCreateEventInBranch: (branchId: string, category?: string) => void;
  readonly onAssignEventToBranch: (
    eventId: string,
    branchId: string | undefined,
  ) => void;
  readonly onSelect: (fileTreeId: string) => void;
  readonly activeOutlineTab: OutlineTab;
  readonly onOutlineTabChange: (tab: OutlineTab) => void;
  readonly onNavigatePathNode: (node: OutlineNode) => void;
}

const CREATE_SEQUENCE = "__create-sequence__";
const DEFAULT_BRANCH_COLOR = "#b062d6";
const plural = (count: number, word: string) =>
  `${count} ${word}${count === 1 ? "" : "s"}`;

/** The side panel "Stories": the active story and sequence, and the sequence's outline, branches and paths. */
export function StoriesPanel(props: StoriesPanelProps) {
  const { project } = props;
  const sequence = project.sequences.find(
    (item) => item.id === project.canvas.activeSequenceId,
  );
  const activeStory = props.stories.find(
    (story) => story.id === props.activeStoryId,
  );
  return (
    <ResizableSidePanel
      title="Stories"
      railLabel="Stories"
      open={props.open}
      onToggle={props.onToggle}
      resizable
      onResize={props.onResize}
      onResetWidth={props.onResetWidth}
      onResizeStateChange={props.onResizeStateChange}
      onContextMenu={props.onContextMenu}
      dataOnboardingTarget="brindlewick.stories-panel"
    >
      <>
        <div className="story-management-toolbar">
          <label className="field-label">
            Story
            <select
              aria-label="Select active story"
              data-onboarding-target="brindlewick.story-selector"
              value={props.activeStoryId ?? ""}
              onChange={(event) =>
                props.onStoryChange(event.target.value || undefined)
              }
            >
              <option value="">None</option>
              {props.stories.map((story) => (
                <option key={story.id} value={story.id}>
                  {story.name}
                </option>
              ))}
            </select>
          </label>
          <IconButton
            label="Create story"
            onboarding="brindlewick.create-story"
            onClick={() => props.onCreateStory()}
          >
            <Plus size={14} aria-hidden="true" />
          </IconButton>
          <IconButton
            label="Rename story"
            disabled={!activeStory}
            onClick={() => activeStory && props.onRenameStory(activeStory.id)}
          >
            <Pencil size={14} aria-hidden="true" />
          </IconButton>
          <IconButton
            label="Delete story"
            disabled={!activeStory || props.stories.length <= 1}
            onClick={() => activeStory && props.onDeleteStory(activeStory.id)}
          >
            <Trash2 size={14} aria-hidden="true" />
          </IconButton>
        </div>
        {activeStory && <SequenceRow {...props} sequence={sequence} />}
        {activeStory && sequence && (
          <>
            <div
              role="tablist"
              aria-label="Story outline tabs"
              className="story-outline-tabs"
            >
              {(
                [
                  ["sequence", "Sequence"],
                  ["branches", "Branches"],
                  ["paths", "Paths"],
                ] as const
              ).map(([id, label]) => (
                <button
                  key={id}
                  type="button"
                  role="tab"
                  className={
                    props.activeOutlineTab === id ? "active" : undefined
                  }
                  aria-selected={props.activeOutlineTab === id}
                  onClick={() => props.onOutlineTabChange(id)}
                >
                  {label}
                </button>
              ))}
            </div>
            {props.activeOutlineTab === "sequence" && (
              <SequenceTab {...props} sequence={sequence} />
            )}
            {props.activeOutlineTab === "branches" && (
              <BranchesTab {...props} sequence={sequence} />
            )}
            {props.activeOutlineTab === "paths" && (
              <PathsTab {...props} sequence={sequence} />
            )}
          </>
        )}
        {activeStory && !sequence && props.activeOutlineTab === "sequence" && (
          <p className="empty-line">
            Create a sequence to start outlining this story.
          </p>
        )}
      </>
    </ResizableSidePanel>
  );
}

function IconButton(props: {
  readonly label: string;
  readonly onboarding?: string;
  readonly disabled?: boolean;
  readonly onClick: () => void;
  readonly children: ReactNode;
}) {
  return (
    <button
      type="button"
      aria-label={props.label}
      title={props.label}
      data-onboarding-target={props.onboarding}
      disabled={props.disabled}
      onClick={() => props.onClick()}
    >
      {props.children}
    </button>
  );
}

interface WithSequence extends StoriesPanelProps {
  readonly sequence: Sequence | undefined;
}

function SequenceRow(props: WithSequence) {
  const { project, sequence } = props;
  const files = sequence
    ? sequence.eventIds.length + sequence.branchIds.length + 1
    : 0;
  return (
    <div className="stories-sequence-toolbar">
      <label className="field-label">
        Sequence
        <select
          aria-label="Select active sequence"
          data-onboarding-target="brindlewick.sequence-selector"
          value={sequence?.id ?? ""}
          onChange={(event) => {
            // The last choice creates a sequence instead of switching to one.
            if (event.target.value === CREATE_SEQUENCE)
              props.onCreateSequence();
            else if (event.target.value)
              props.onSequenceChange(event.target.value);
          }}
        >
          {!sequence && <option value="">No sequence</option>}
          {project.sequences.map((item) => (
            <option key={item.id} value={item.id}>
              {item.name}
            </option>
          ))}
          <option value={CREATE_SEQUENCE}>Create new sequence...</option>
        </select>
      </label>
      <IconButton
        label="Create sequence"
        onboarding="brindlewick.create-sequence"
        onClick={() => props.onCreateSequence()}
      >
        <Plus size={14} aria-hidden="true" />
      </IconButton>
      <IconButton
        label="Rename sequence"
        disabled={!sequence}
        onClick={() => sequence && props.onRenameSequence(sequence.id)}
      >
        <Pencil size={14} aria-hidden="true" />
      </IconButton>
      <IconButton
        label="Delete sequence"
        disabled={!sequence}
        onClick={() => sequence && props.onDeleteSequence(sequence.id)}
      >
        <Trash2 size={14} aria-hidden="true" />
      </IconButton>
      <span className="stories-count empty-line">
        {sequence
          ? plural(sequence.eventIds.length, "event")
          : "No sequence loaded"}
        {` / ${files} files`}
      </span>
    </div>
  );
}

function SequenceTab(props: WithSequence & { readonly sequence: Sequence }) {
  const { project, sequence } = props;
  const conditions = countConditions(sequence.availability);
  const effects = sequence.consequences?.length ?? 0;
  const connections = listCrossSequenceConnections(project).filter(
    (item) =>
      item.fromSequenceId === sequence.id || item.toSequenceId === sequence.id,
  );
  // A protagonist chosen before its type stopped being presentable stays shown rather than read as none.
  const protagonists = project.canonRefs.filter(
    (ref) =>
      ref.id === sequence.protagonistRef ||
      isPresentableCanonEntity(project, ref),
  );
  return (
    <div className="story-outline-map">
      <button
        type="button"
        className={`outline-card primary${props.selectedId === `file:sequence:${sequence.id}` ? " active" : ""}`}
        onClick={() => props.onSelect(`file:sequence:${sequence.id}`)}
      >
        <strong>{sequence.name}</strong>
        <span className="outline-card-id">{sequence.id}</span>
        <span className="outline-card-badges">
          {project.entrySequenceId === sequence.id && (
            <span className="badge">entry sequence</span>
          )}
          <span className="badge">
            {plural(sequence.eventIds.length, "event")}
          </span>
          <span className="badge">
            {sequence.branchIds.length === 1
              ? "1 branch"
              : `${sequence.branchIds.length} branches`}
          </span>
          {conditions > 0 && (
            <span className="badge">{plural(conditions, "condition")}</span>
          )}
          {effects > 0 && (
            <span className="badge">{plural(effects, "effect")}</span>
          )}
        </span>
      </button>
      <div className="outline-editor">
        <label className="field-label">
          Name
          <input
            value={sequence.name}
            onChange={(event) =>
              props.onUpdateSequence(sequence.id, { name: event.target.value })
            }
          />
        </label>
        <label className="field-label">
          Entry Event
          <select
            value={sequence.entryEventId ?? ""}
            onChange={(event) =>
              props.onUpdateSequence(sequence.id, {
                entryEventId: event.target.value || undefined,
              })
            }
          >
            <option value="">No entry event</option>
            {sequence.eventIds.map((id) => (
              <option key={id} value={id}>
                {findEvent(project, id)?.name ?? id}
              </option>
            ))}
          </select>
        </label>
        <label className="field-label">
          Protagonist
          <select
            value={sequence.protagonistRef ?? ""}
            onChange={(event) =>
              props.onUpdateSequence(sequence.id, {
                protagonistRef: event.target.value || undefined,
              })
            }
          >
            <option value="">No protagonist</option>
            {protagonists.map((ref) => (
              <option key={ref.id} value={ref.id}>
                {ref.label || ref.id}
              </option>
            ))}
          </select>
        </label>
      </div>
      <section className="outline-section">
        <h3>Sequence Connections</h3>
        {connections.length === 0 ? (
          <p className="empty-line">No cross-sequence transitions yet.</p>
        ) : (
          connections.map((item) => (
            <button
              key={item.id}
              type="button"
              className="outline-card relation"
              onClick={() => props.onSelect(`file:event:${item.fromEventId}`)}
            >
              <strong>
                {item.fromSequenceName} -&gt; {item.toSequenceName}
              </strong>
              <span>
                {item.fromEventName} -&gt; {item.toEventName}
              </span>
              <span className="outline-card-badges">
                {item.label && <span className="badge">{item.label}</span>}
                {item.conditionCount > 0 && (
                  <span className="badge">
                    {plural(item.conditionCount, "condition")}
                  </span>
                )}
              </span>
            </button>
          ))
        )}
      </section>
    </div>
  );
}

function BranchesTab(props: WithSequence & { readonly sequence: Sequence }) {
  const { project, sequence } = props;
  const [search, setSearch] = useState("");
  const [toggled, setToggled] = useState<ReadonlyMap<string, boolean>>(
    new Map(),
  );
  const needle = search.trim().toLowerCase();
  const branches = project.branches.filter((branch) =>
    [branch.id, branch.title, branch.description ?? ""].some((text) =>
      text.toLowerCase().includes(needle),
    ),
  );
  const sequenceEvents = sequence.eventIds.flatMap((id) => {
    const event = findEvent(project, id);
    return event ? [event] : [];
  });
  return (
    <div className="story-outline-map">
      <div className="outline-toolbar">
        <input
          type="search"
          aria-label="Search branches"
          placeholder="Search branches"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        <button type="button" onClick={() => props.onCreateBranch()}>
          <GitBranch size={14} aria-hidden="true" /> Branch
        </button>
      </div>
      {branches.length === 0 && (
        <p className="empty-line">No branches match this search.</p>
      )}
      {branches.map((branch) => {
        const fileId = `file:branch:${branch.id}`;
        const expanded = toggled.get(branch.id) ?? props.selectedId === fileId;
        const here = sequenceEvents.filter((e) => e.branchRef === branch.id);
        // Events of other sequences count too: deleting would orphan them.
        const total = project.events.filter(
          (e) => e.branchRef === branch.id || branch.eventIds.includes(e.id),
        ).length;
        const listed = sequenceEvents.filter(
          (e) => !e.branchRef || e.branchRef === branch.id,
        );
        return (
          <section
            key={branch.id}
            className={`branch-capsule${expanded ? " expanded" : ""}`}
            style={
              branch.color
                ? ({ "--bw-branch": branch.color } as CSSProperties)
                : undefined
            }
          >
            <button
              type="button"
              className={`branch-capsule-header${props.selectedId === fileId ? " active" : ""}`}
              aria-expanded={expanded}
              onClick={() => {
                props.onSelect(fileId);
                setToggled((current) =>
                  new Map(current).set(branch.id, !expanded),
                );
              }}
            >
              <span className="branch-capsule-caret" aria-hidden="true">
                {expanded ? "v" : ">"}
              </span>
              <strong>{branch.title}</strong>
              <span className="badge">{here.length} here</span>
              <span className="badge">{total} total</span>
            </button>
            {expanded && (
              <div className="branch-capsule-body">
                <p className="branch-capsule-description">
                  {branch.description || branch.id}
                  {sequence.branchIds.includes(branch.id)
                    ? " / active sequence"
                    : " / story branch"}
                </p>
                <input
                  aria-label="Branch title"
                  value={branch.title}
                  onChange={(event) =>
                    props.onUpdateBranch(branch.id, {
                      title: event.target.value,
                    })
                  }
                />
                <input
                  type="color"
                  aria-label="Branch color"
                  className="branch-color-field"
                  value={branch.color ?? DEFAULT_BRANCH_COLOR}
                  onChange={(event) =>
                    props.onUpdateBranch(branch.id, {
                      color: event.target.value,
                    })
                  }
                />
                <textarea
                  aria-label="Branch description"
                  value={branch.description ?? ""}
                  onChange={(event) =>
                    props.onUpdateBranch(branch.id, {
                      description: event.target.value,
                    })
                  }
                />
                <div className="toolbar-button-row">
                  <button
                    type="button"
                    onClick={() => props.onCreateEventInBranch(branch.id)}
                  >
                    New Event
                  </button>
                  <button
                    type="button"
                    onClick={() =>
                      props.onCreateEventInBranch(branch.id, "final")
                    }
                  >
                    New Final
                  </button>
                  <button
                    type="button"
                    className="danger"
                    disabled={total > 0}
                    onClick={() => props.onDeleteBranch(branch.id)}
                  >
                    Delete
                  </button>
                </div>
                <div className="branch-capsule-events">
                  {listed.map((event) => (
                    <div key={event.id} className="outline-row">
                      <button
                        type="button"
                        onClick={() => props.onSelect(`file:event:${event.id}`)}
                      >
                        {event.name}
                      </button>
                      <select
                        aria-label={`Branch for ${event.name}`}
                        value={event.branchRef ?? ""}
                        onChange={(change) =>
                          props.onAssignEventToBranch(
                            event.id,
                            change.target.value || undefined,
                          )
                        }
                      >
                        <option value="">No branch</option>
                        {project.branches.map((item) => (
                          <option key={item.id} value={item.id}>
                            {item.title}
                          </option>
                        ))}
                      </select>
                    </div>
                  ))}
                </div>
              </div>
            )}
          </section>
        );
      })}
    </div>
  );
}

function NodeIcon({ kind }: { readonly kind: OutlineNode["kind"] }) {
  if (kind === "decision") return <GitBranch size={14} aria-hidden="true" />;
  if (kind === "dialogue")
    return <MessageSquare size={14} aria-hidden="true" />;
  if (kind === "beat") return <Sparkles size={14} aria-hidden="true" />;
  if (kind === "outcome" || kind === "trigger")
    return <Zap size={14} aria-hidden="true" />;
  return <CircleDot size={14} aria-hidden="true" />;
}

function PathsTab(props: WithSequence & { readonly sequence: Sequence }) {
  const roots = buildSequenceOutline(props.project, props.sequence);
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(new Set());
  if (roots.length === 0) return <p className="empty-line">No paths yet.</p>;
  const row = (node: OutlineNode, depth: number) => {
    const open = expanded.has(node.id);
    const selectId =
      node.kind === "event"
        ? `file:event:${node.selectId}`
        : `file:path:${node.selectId}`;
    return (
      <li key={node.id}>
        <div
          className={`path-tree-row${props.selectedId === selectId ? " active" : ""}`}
          style={{ paddingLeft: 6 + 16 * depth }}
        >
          {node.children.length > 0 && (
            <button
              type="button"
              className="path-tree-toggle"
              aria-label={open ? "Collapse" : "Expand"}
              onClick={() =>
                setExpanded((current) => {
                  const next = new Set(current);
                  if (open) next.delete(node.id);
                  else next.add(node.id);
                  return next;
                })
              }
            >
              {open ? (
                <ChevronDown size={12} aria-hidden="true" />
              ) : (
                <ChevronRight size={12} aria-hidden="true" />
              )}
            </button>
          )}
          <NodeIcon kind={node.kind} />
          <span className="path-tree-label">
            <button
              type="button"
              className="path-tree-title"
              onClick={() => props.onNavigatePathNode(node)}
            >
              {node.label}
            </button>
            <span className="path-tree-subtitle">{node.subtitle}</span>
          </span>
          <span className="path-tree-badges">
            {node.badges.map((badge) => (
              <span key={badge} className="badge">
                {badge}
              </span>
            ))}
          </span>
        </div>
        {open && node.children.length > 0 && (
          <ul className="path-tree-children">
            {node.children.map((child) => row(child, depth + 1))}
          </ul>
        )}
      </li>
    );
  };
  return (
    <div className="story-outline-map">
      <p className="empty-line">
        {roots.length === 1 ? "1 root event" : `${roots.length} root events`}
      </p>
      <ul className="path-tree">{roots.map((node) => row(node, 0))}</ul>
    </div>
  );
}
