/** The one node component of the story canvas: a read-only view of the node record, with editors when given. */
import {
  Handle,
  Position,
  useUpdateNodeInternals,
  type NodeProps,
} from "@xyflow/react";
import {
  memo,
  useEffect,
  useState,
  type CSSProperties,
  type ReactNode,
  type SyntheticEvent,
} from "react";
import type {
  StoryCanvasNode,
  StoryNodeData,
} from "../model/canvas/canvasGraphTypes";
import {
  badgeText,
  hasOutcomePorts,
  isTerminalNode,
  nodeHandles,
  optionLetter,
  summaryBadges,
} from "./nodeHandles";
import { AuthoringCountBadges, LogicBands } from "./NodeParts";

/** Controls inside a node keep pointer events to themselves, so they neither select nor drag the node. */
const stop = (event: SyntheticEvent) => event.stopPropagation();
const CONTROL = "nodrag nopan";

interface OptionEntry {
  readonly id: string;
  readonly name?: string;
  readonly visibleText?: string;
  readonly handleId: string;
}

interface OutcomePort {
  readonly id: string;
  readonly label: string;
  readonly decisionLabel: string;
}

interface DecisionEditor {
  readonly optionStyle: "visibleText" | "iconOnly";
  readonly onOptionStyleUpdate: (style: "visibleText" | "iconOnly") => void;
  readonly onOutcomeUpdate: (
    outcomeId: string,
    patch: { visibleText: string },
  ) => void;
  readonly onCreateOutcome: () => void;
  readonly onDeleteOutcome: (outcomeId: string) => void;
}

interface QuickEditor {
  readonly primaryLocale: string;
  readonly languages: readonly string[];
  readonly speakerOptions: readonly unknown[];
  readonly onTextUpdate: (locale: string, text: string) => void;
  readonly activeLocale?: string;
  readonly values?: Readonly<Record<string, string>>;
}

interface EndAdder {
  readonly onAdd: () => void;
}

function complete<T>(
  value: unknown,
  required: readonly string[],
): T | undefined {
  if (value === null || typeof value !== "object") return undefined;
  return required.every((key) => key in value) ? (value as T) : undefined;
}

const list = <T,>(value: unknown): readonly T[] =>
  Array.isArray(value) ? (value as T[]) : [];

function rootClass(
  data: StoryNodeData,
  variant: string,
  props: { selected?: boolean },
): string {
  const state =
    typeof data.details.inspectorState === "string"
      ? ` inspector-${data.details.inspectorState}`
      : "";
  return `story-node ${variant}${state}${props.selected ? " selected" : ""}`;
}

function nodeStyle(data: StoryNodeData): CSSProperties {
  const typeColor = data.details.typeColor;
  return {
    "--node-accent": data.accentColor,
    "--node-branch": data.branchColor,
    "--node-type": typeof typeColor === "string" ? typeColor : undefined,
  } as CSSProperties;
}

function Handles({
  data,
  children,
}: {
  data: StoryNodeData;
  children?: ReactNode;
}) {
  const handles = nodeHandles(data);
  return (
    <>
      {handles.target && <Handle type="target" position={Position.Left} />}
      {children}
      {handles.source && <Handle type="source" position={Position.Right} />}
    </>
  );
}

function Badges({ badges }: { badges: readonly string[] }) {
  if (badges.length === 0) return null;
  return (
    <div className="node-badges">
      {badges.map((badge, index) => (
        <span key={`${badge}-${index}`} className="node-badge" title={badge}>
          {badgeText(badge)}
        </span>
      ))}
    </div>
  );
}

function Bands({
  data,
  selected,
}: {
  data: StoryNodeData;
  selected?: boolean;
}) {
  const summary = data.logicSummary;
  const open = data.details.onOpenLogicPart as
    ((part: "conditions" | "consequences") => void) | undefined;
  if (!summary || data.canvasLayerMode !== "logic") return null;
  return (
    <LogicBands
      when={summary.when}
      then={summary.then}
      whenItems={summary.whenItems}
      thenItems={summary.thenItems}
      expanded={Boolean(selected)}
      warningCount={summary.warningCount}
      onOpenWhen={() => open?.("conditions")}
      onOpenThen={() => open?.("consequences")}
    />
  );
}

function OutcomePorts({ ports }: { ports: readonly OutcomePort[] }) {
  return (
    <ul className="logic-outcome-ports" aria-label="Decision outcomes">
      {ports.map((port) => (
        <li
          key={port.id}
          className="logic-outcome-port"
          title={`${port.decisionLabel}: ${port.label}`}
        >
          <span className="logic-outcome-decision">{port.decisionLabel}</span>
          <span className="logic-outcome-label">{port.label}</span>
          <Handle type="source" position={Position.Right} id={port.id} />
        </li>
      ))}
    </ul>
  );
}

function RouteGate({ id, data, selected }: NodeProps<StoryCanvasNode>) {
  const gate = data.details.junctionPresentation === "gate";
  const routes = list<{ mode?: string }>(data.details.routeOptions);
  const update = useUpdateNodeInternals();
  useEffect(() => update(id), [id, gate, routes.length, update]);
  const fallback = routes.some((route) => route.mode === "fallback");
  return (
    <div
      className={rootClass(data, `route-junction ${gate ? "gate" : "split"}`, {
        selected,
      })}
      style={nodeStyle(data)}
      aria-label={`${gate ? "Logic Gate" : "Branch point"} · ${data.subtitle || "multiple routes"}`}
    >
      <Handle type="target" position={Position.Left} />
      {gate ? (
        <>
          <span className="route-gate-kicker"> LOGIC GATE</span>
          <span className="route-gate-count">{`${routes.length} ${routes.length === 1 ? "route" : "routes"}`}</span>
          <span className="route-gate-rule">
            {fallback
              ? "First valid route, then ELSE"
              : "First valid route wins"}
          </span>
        </>
      ) : (
        <span className="route-junction-dot" />
      )}
      {routes.length > 0 ? (
        <Handle type="source" position={Position.Right} id="route:output" />
      ) : (
        <Handle type="source" position={Position.Right} />
      )}
    </div>
  );
}

function DecisionNode({ id, data, selected }: NodeProps<StoryCanvasNode>) {
  const editor = complete<DecisionEditor>(data.details.decisionEditor, [
    "optionStyle",
    "onOptionStyleUpdate",
    "onOutcomeUpdate",
    "onCreateOutcome",
    "onDeleteOutcome",
  ]);
  const decision = data.details.decision as
    { optionStyle?: string } | undefined;
  const style =
    editor?.optionStyle ??
    (decision?.optionStyle === "iconOnly" ? "iconOnly" : "visibleText");
  const options = list<OptionEntry>(data.details.options);
  const ports = hasOutcomePorts(data)
    ? list<OutcomePort>(data.details.logicOutcomePorts)
    : [];
  const update = useUpdateNodeInternals();
  const handleKey = options.map((option) => option.handleId).join("|");
  useEffect(() => update(id), [id, handleKey, update]);
  return (
    <div
      className={rootClass(data, "decision decision-container", { selected })}
      style={nodeStyle(data)}
    >
      <Handle type="target" position={Position.Left} />
      <div className="decision-header">
        <strong className="node-title">{data.title}</strong>
        {editor ? (
          <div
            className={`decision-style-toggle ${CONTROL}`}
            role="group"
            aria-label="Decision option display"
            onPointerDown={stop}
          >
            <button
              type="button"
              className={style === "iconOnly" ? "active" : ""}
              onClick={() => editor.onOptionStyleUpdate("iconOnly")}
            >
              ICON
            </button>
            <button
              type="button"
              className={style === "visibleText" ? "active" : ""}
              onClick={() => editor.onOptionStyleUpdate("visibleText")}
            >
              TEXT
            </button>
          </div>
        ) : (
          <span className="decision-style">
            {style === "iconOnly" ? "ICON" : "TEXT"}
          </span>
        )}
      </div>
      <div className="node-subtitle">{data.subtitle}</div>
      {options.length === 0 && (
        <p className="decision-empty">Add an outcome to create an option.</p>
      )}
      <ol className="decision-options">
        {options.map((option, index) => {
          const letter = optionLetter(index);
          return (
            <li key={letter} className="decision-option">
              <span className="decision-option-letter">{letter}</span>
              {style === "visibleText" && (
                <span className="decision-option-text">
                  {option.visibleText || option.name || "Texto escrito..."}
                </span>
              )}
              {editor && (
                <button
                  type="button"
                  className={CONTROL}
                  aria-label={`Delete option ${letter}`}
                  onPointerDown={stop}
                  onClick={() => editor.onDeleteOutcome(option.id)}
                >
                  ×
                </button>
              )}
              <Handle
                type="source"
                position={Position.Right}
                id={option.handleId}
              />
            </li>
          );
        })}
      </ol>
      {editor && (
        <button
          type="button"
          className={`decision-add-option ${CONTROL}`}
          onPointerDown={stop}
          onClick={editor.onCreateOutcome}
        >
          + Add option
        </button>
      )}
      {ports.length > 0 && <OutcomePorts ports={ports} />}
    </div>
  );
}

function BeatText({
  editor,
  speech,
  fallback,
}: {
  editor?: QuickEditor;
  speech: boolean;
  fallback: string;
}) {
  const locale = editor?.activeLocale || editor?.primaryLocale || "und";
  const stored = editor?.values?.[locale] ?? fallback;
  const [text, setText] = useState(stored);
  const [focused, setFocused] = useState(false);
  // The box follows the model only while the writer is not typing in it.
  useEffect(() => {
    if (!focused) setText(stored);
  }, [stored, focused]);
  if (!editor) return <p className="beat-text">{fallback}</p>;
  return (
    <textarea
      className={`beat-text-input ${CONTROL}`}
      aria-label={speech ? "Dialogue text" : "Stage direction text"}
      placeholder={speech ? "Write dialogue…" : "Write stage direction…"}
      value={text}
      onPointerDown={stop}
      onFocus={() => setFocused(true)}
      onChange={(event) => setText(event.target.value)}
      onKeyDown={(event) => {
        event.stopPropagation();
        if (event.key === "Escape") event.currentTarget.blur();
      }}
      onBlur={() => {
        setFocused(false);
        if (text !== stored) editor.onTextUpdate(locale, text);
      }}
    />
  );
}

function BeatNode({ data, selected }: NodeProps<StoryCanvasNode>) {
  const speech = data.kind === "speechBeat";
  const editor = complete<QuickEditor>(data.details.quickEditor, [
    "primaryLocale",
    "languages",
    "speakerOptions",
    "onTextUpdate",
  ]);
  const block = data.details.block as { content?: string } | undefined;
  return (
    <div
      className={rootClass(data, "speech-beat-node inline-editor", {
        selected,
      })}
      style={nodeStyle(data)}
    >
      <Handle type="target" position={Position.Left} />
      {speech ? (
        <div className="speech-beat-speaker-area">
          <span className="speech-beat-avatar" title="Drag to move" />
          <span className="speech-beat-speaker">{data.subtitle}</span>
        </div>
      ) : (
        <span
          className="direction-beat-drag"
          title="Drag to move"
          aria-label="Drag stage direction"
        />
      )}
      <BeatText
        editor={editor}
        speech={speech}
        fallback={block?.content ?? ""}
      />
      <Bands data={data} selected={selected} />
      {nodeHandles(data).source && (
        <Handle type="source" position={Position.Right} />
      )}
    </div>
  );
}

function EventOverview({ data, selected }: NodeProps<StoryCanvasNode>) {
  const terminal = isTerminalNode(data);
  const event = data.details.event as
    | { type?: string; text?: { content?: string }; description?: string }
    | undefined;
  const description =
    typeof event?.description === "string" ? event.description : "";
  const plainType = !event?.type || event.type === "normal";
  const typeBadges = summaryBadges(data.badges, 0);
  const typeTag = !terminal && !plainType ? typeBadges[0] : undefined;
  const branchTag = data.subtitle.replace(/^Branch ·\s*/, "");
  const classes = [
    "event event-overview",
    description ? "has-description" : "",
    terminal ? "terminal" : "",
  ]
    .filter(Boolean)
    .join(" ");
  const ports = hasOutcomePorts(data)
    ? list<OutcomePort>(data.details.logicOutcomePorts)
    : [];
  return (
    <div
      className={rootClass(data, classes, { selected })}
      style={nodeStyle(data)}
    >
      <Handles data={data}>
        <strong className="node-title">{data.title}</strong>
        {typeTag && <span className="event-type-tag">{typeTag}</span>}
        <span className="event-branch-tag">{branchTag}</span>
        <Badges badges={summaryBadges(data.badges, plainType ? 0 : 1)} />
        <AuthoringCountBadges badges={data.infoBadges} />
        <Bands data={data} selected={selected} />
        {ports.length > 0 && <OutcomePorts ports={ports} />}
        {description && <p className="event-description">{description}</p>}
      </Handles>
    </div>
  );
}

function PlainNode({ data, selected }: NodeProps<StoryCanvasNode>) {
  const terminal = isTerminalNode(data);
  const kind: string = data.kind;
  const classes =
    {
      start: "start",
      workspace: "workspace-node",
      endAdder: "end-adder",
      boundary: `boundary boundary-${data.details.direction === "output" ? "output" : "input"}`,
      dialogueStart: "dialogueStart dialogue-trigger-node",
    }[kind] ?? `${kind}${terminal ? " terminal" : ""}`;
  const adder = complete<EndAdder>(data.details.endAdder, ["onAdd"]);
  return (
    <div
      className={rootClass(data, classes, { selected })}
      style={nodeStyle(data)}
    >
      <Handles data={data}>
        {kind === "endAdder" ? (
          <button
            type="button"
            className={CONTROL}
            aria-label="Add End"
            onPointerDown={stop}
            onClick={adder?.onAdd}
            disabled={!adder}
          >
            +
          </button>
        ) : kind === "workspace" ? null : (
          <>
            <strong className="node-title">{data.title}</strong>
            {kind !== "start" && (
              <AuthoringCountBadges badges={data.infoBadges} />
            )}
            {kind !== "start" && <Bands data={data} selected={selected} />}
            {kind !== "start" && (
              <span className="node-subtitle">{data.subtitle}</span>
            )}
            {kind !== "start" && kind !== "boundary" && (
              <Badges badges={summaryBadges(data.badges)} />
            )}
          </>
        )}
      </Handles>
    </div>
  );
}

function StoryNodeView(props: NodeProps<StoryCanvasNode>) {
  const { data } = props;
  switch (data.kind) {
    case "routeGate":
      return <RouteGate {...props} />;
    case "decision":
      return <DecisionNode {...props} />;
    case "speechBeat":
    case "directionBeat":
      return <BeatNode {...props} />;
    case "event":
      return data.details.showEventOverview === true ? (
        <EventOverview {...props} />
      ) : (
        <PlainNode {...props} />
      );
    default:
      return <PlainNode {...props} />;
  }
}

/** Registered as node type "story"; memoised so that panning and zooming never re-render node contents. */
export const StoryNode = memo(StoryNodeView);
