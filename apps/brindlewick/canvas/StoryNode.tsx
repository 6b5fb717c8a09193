/** The one node component of the story canvas: a read-only view of the node record, with editors when given. */
import {
  Handle,
  Position,
  useStoreApi,
  useUpdateNodeInternals,
  type NodeProps,
} from "@xyflow/react";
import { BookOpen, HelpCircle, User } from "lucide-react";
import {
  memo,
  useContext,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type CSSProperties,
  type ReactNode,
} from "react";
import { UNKNOWN_SPEAKER_ID } from "../model/speakers";
import {
  DirectorNotePocket,
  NarrativeConnectorMenu,
  SceneImagePocket,
  SpeechCounter,
  useFittedFont,
} from "./BeatEditors";
import { CoverTools, EventDescription } from "./EventEditors";
import {
  CONTROL,
  editorOf,
  stopPointer as stop,
  type QuickEditor,
} from "./nodeEditors";
import { RouteEditorToolbar } from "./RouteEditorToolbar";
import { SpeakerSelector } from "./SpeakerSelector";
import { TriggerEditor } from "./TriggerEditor";
import { usePopover } from "./usePopover";
import { WorkspaceResize } from "./WorkspaceResize";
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
import { drawnHandles } from "./nodeGeometry";
import { MotionWatchContext } from "./ViewportMotion";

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

function OptionPopover({
  letter,
  option,
  onChange,
}: {
  letter: string;
  option: OptionEntry;
  onChange: (text: string) => void;
}) {
  const popover = usePopover<HTMLSpanElement>();
  return (
    <span className="decision-option-editor" ref={popover.ref}>
      <button
        type="button"
        className={`decision-option-text ${CONTROL}`}
        onPointerDown={stop}
        onClick={() => popover.setOpen(!popover.open)}
      >
        {option.visibleText || option.name || "Texto escrito..."}
      </button>
      {popover.open && (
        <span
          className={`decision-option-popover ${CONTROL}`}
          role="dialog"
          aria-label={`Option ${letter}`}
          onPointerDown={stop}
        >
          <span className="decision-option-popover-header">
            {`Option ${letter}`}
            <button
              type="button"
              className={CONTROL}
              aria-label="Close"
              onClick={() => popover.setOpen(false)}
            >
              ×
            </button>
          </span>
          <textarea
            className={CONTROL}
            rows={3}
            placeholder="Texto escrito..."
            aria-label={`Visible text for option ${letter}`}
            defaultValue={option.visibleText ?? ""}
            onKeyDown={(event) => {
              if (event.key !== "Escape") event.stopPropagation();
            }}
            onChange={(event) => onChange(event.target.value)}
          />
        </span>
      )}
    </span>
  );
}

function DecisionNode({ id, data, selected }: NodeProps<StoryCanvasNode>) {
  const editor = editorOf(data.details, "decisionEditor");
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
  const portKey = ports.map((port) => port.id).join("|");
  useEffect(() => update(id), [id, handleKey, portKey, style, update]);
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
              aria-pressed={style === "iconOnly"}
              onClick={() => editor.onOptionStyleUpdate("iconOnly")}
            >
              ICON
            </button>
            <button
              type="button"
              className={style === "visibleText" ? "active" : ""}
              aria-pressed={style === "visibleText"}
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
              {style === "visibleText" &&
                (editor ? (
                  <OptionPopover
                    letter={letter}
                    option={option}
                    onChange={(text) =>
                      editor.onOutcomeUpdate(option.id, { visibleText: text })
                    }
                  />
                ) : (
                  <span className="decision-option-text">
                    {option.visibleText || option.name || "Texto escrito..."}
                  </span>
                ))}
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
  onTextChange,
}: {
  editor?: QuickEditor;
  speech: boolean;
  fallback: string;
  onTextChange?: (text: string) => void;
}) {
  const locales = editor?.languages ?? [];
  const wanted = editor?.activeLocale;
  const locale =
    (wanted && (locales.length === 0 || locales.includes(wanted))
      ? wanted
      : editor?.primaryLocale) || "und";
  const stored = editor?.values?.[locale] ?? fallback;
  const [text, setText] = useState(stored);
  const [focused, setFocused] = useState(false);
  const box = useRef<HTMLTextAreaElement>(null);
  const fontSize = useFittedFont(
    box,
    text,
    editor?.textCounter,
    speech && Boolean(editor),
  );
  // The box follows the model only while the writer is not typing in it.
  useEffect(() => {
    if (!focused) setText(stored);
  }, [stored, focused]);
  useEffect(() => onTextChange?.(text), [text, onTextChange]);
  if (!editor) return <p className="beat-text">{fallback}</p>;
  return (
    <textarea
      ref={box}
      className={`beat-text-input ${CONTROL}`}
      aria-label={speech ? "Dialogue text" : "Stage direction text"}
      placeholder={speech ? "Write dialogue…" : "Write stage direction…"}
      value={text}
      style={
        speech && fontSize
          ? { fontSize: `${fontSize}px`, overflowY: "auto" }
          : undefined
      }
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

function SpeakerAvatar({
  editor,
  characterRef,
}: {
  editor?: QuickEditor;
  characterRef?: string;
}) {
  const option = editor?.speakerOptions.find(
    (candidate) => candidate.id === characterRef,
  );
  const variant = option?.variants.find(
    (candidate) => candidate.id === editor?.characterVariantId,
  );
  const portrait = variant?.portraitUrl || option?.portraitUrl;
  const Icon = !characterRef
    ? BookOpen
    : characterRef === UNKNOWN_SPEAKER_ID
      ? HelpCircle
      : User;
  return (
    <span className="speech-beat-avatar" title="Drag to move">
      {portrait ? (
        <img src={portrait} alt="" />
      ) : (
        <Icon size={18} aria-hidden="true" />
      )}
    </span>
  );
}

function BeatNode({ data, selected }: NodeProps<StoryCanvasNode>) {
  const speech = data.kind === "speechBeat";
  const editor = editorOf(data.details, "quickEditor");
  const block = data.details.block as
    | { content?: string; characterRef?: string; speakerRef?: string }
    | undefined;
  const [liveText, setLiveText] = useState("");
  const characterRef =
    editor?.characterRef ?? block?.characterRef ?? block?.speakerRef;
  const chosen = editor?.speakerOptions.find(
    (option) => option.id === characterRef,
  );
  const source = nodeHandles(data).source;
  return (
    <div
      className={rootClass(data, "speech-beat-node inline-editor", {
        selected,
      })}
      style={nodeStyle(data)}
    >
      <Handle type="target" position={Position.Left} />
      {speech && editor?.onDirectorNoteUpdate && (
        <DirectorNotePocket editor={editor} />
      )}
      {speech && editor?.onImportSceneImage && (
        <SceneImagePocket editor={editor} />
      )}
      {speech ? (
        <div className="speech-beat-speaker-area">
          <SpeakerAvatar editor={editor} characterRef={characterRef} />
          {editor?.onCharacterUpdate ? (
            <SpeakerSelector
              value={characterRef}
              options={editor.speakerOptions}
              presentEntityIds={editor.presentEntityIds ?? []}
              onChange={editor.onCharacterUpdate}
              onVariantChange={editor.onCharacterVariantUpdate}
            />
          ) : (
            <span className="speech-beat-speaker">{data.subtitle}</span>
          )}
          {chosen &&
            chosen.variants.length > 1 &&
            editor?.onCharacterVariantUpdate && (
              <select
                className={`speech-beat-variant ${CONTROL}`}
                aria-label="Character variant"
                value={editor.characterVariantId || "base"}
                onPointerDown={stop}
                onChange={(event) =>
                  editor.onCharacterVariantUpdate?.(event.target.value)
                }
              >
                {chosen.variants.map((variant) => (
                  <option key={variant.id} value={variant.id}>
                    {variant.label}
                  </option>
                ))}
              </select>
            )}
        </div>
      ) : (
        <span
          className="direction-beat-drag"
          title="Drag to move"
          aria-hidden="true"
        />
      )}
      <BeatText
        editor={editor}
        speech={speech}
        fallback={block?.content ?? ""}
        onTextChange={speech && editor?.textCounter ? setLiveText : undefined}
      />
      {speech && editor?.textCounter && editor.textCounter.target > 0 && (
        <SpeechCounter editor={editor} text={liveText} />
      )}
      {source && editor?.narrativeConnector && (
        <NarrativeConnectorMenu editor={editor} />
      )}
      <Bands data={data} selected={selected} />
      {source && <Handle type="source" position={Position.Right} />}
    </div>
  );
}

function EventOverview({ id, data, selected }: NodeProps<StoryCanvasNode>) {
  const terminal = isTerminalNode(data);
  const editor = editorOf(data.details, "eventEditor");
  const event = data.details.event as
    { type?: string; description?: string } | undefined;
  const description =
    editor?.description ??
    (typeof event?.description === "string" ? event.description : "");
  const cover = (editor?.coverImage ?? data.details.coverImage) as
    { name?: string; url?: string } | undefined;
  const plainType = !event?.type || event.type === "normal";
  const typeBadges = summaryBadges(data.badges, 0);
  const typeTag = !terminal && !plainType ? typeBadges[0] : undefined;
  const branchTag = data.subtitle.replace(/^Branch ·\s*/, "");
  const classes = [
    "event event-overview",
    cover ? "has-cover" : "",
    description ? "has-description" : "",
    terminal ? "terminal" : "",
  ]
    .filter(Boolean)
    .join(" ");
  const ports = hasOutcomePorts(data)
    ? list<OutcomePort>(data.details.logicOutcomePorts)
    : [];
  const update = useUpdateNodeInternals();
  const portKey = ports.map((port) => port.id).join("|");
  useEffect(() => {
    if (portKey) update(id);
  }, [id, portKey, update]);
  return (
    <div
      className={rootClass(data, classes, { selected })}
      style={nodeStyle(data)}
    >
      <Handles data={data}>
        {editor && <CoverTools editor={editor} />}
        {cover?.url && (
          <img className="event-cover" src={cover.url} alt={cover.name ?? ""} />
        )}
        <strong className="node-title">{data.title}</strong>
        {typeTag && <span className="event-type-tag">{typeTag}</span>}
        <span className="event-branch-tag">{branchTag}</span>
        <Badges badges={summaryBadges(data.badges, plainType ? 0 : 1)} />
        <AuthoringCountBadges badges={data.infoBadges} />
        <Bands data={data} selected={selected} />
        {ports.length > 0 && <OutcomePorts ports={ports} />}
        <EventDescription editor={editor} description={description} />
      </Handles>
    </div>
  );
}

function TriggerNode({ data, selected }: NodeProps<StoryCanvasNode>) {
  const editor = editorOf(data.details, "dialogueTriggerEditor");
  const portrait = data.details.dialogueTriggerPortraitUrl;
  return (
    <div
      className={rootClass(data, "dialogueStart dialogue-trigger-node", {
        selected,
      })}
      style={nodeStyle(data)}
    >
      <span className="dialogue-trigger-portrait">
        {typeof portrait === "string" && portrait ? (
          <img src={portrait} alt="" />
        ) : (
          <User size={18} aria-hidden="true" />
        )}
      </span>
      {editor ? (
        <TriggerEditor editor={editor} />
      ) : (
        <strong className="node-title">{data.title}</strong>
      )}
      <Bands data={data} selected={selected} />
      {nodeHandles(data).source && (
        <Handle type="source" position={Position.Right} />
      )}
    </div>
  );
}

function PlainNode({ data, selected }: NodeProps<StoryCanvasNode>) {
  const terminal = isTerminalNode(data);
  const kind: string = data.kind;
  const output = data.details.direction === "output";
  const classes =
    {
      start: "start",
      workspace: "workspace-node",
      endAdder: "end-adder",
      boundary: `boundary boundary-${output ? "output" : "input"}`,
    }[kind] ?? `${kind}${terminal ? " terminal" : ""}`;
  const adder = editorOf(data.details, "endAdder");
  const area = editorOf(data.details, "workspaceEditor");
  const route =
    kind === "boundary" && output
      ? editorOf(data.details, "routeEditor")
      : undefined;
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
        ) : kind === "workspace" ? (
          area && <WorkspaceResize editor={area} />
        ) : (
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
      {route && (
        <RouteEditorToolbar editor={route} visible={Boolean(selected)} />
      )}
    </div>
  );
}

// The classes the card's look keys on, per kind: a sketch is drawn as its node's card.
function sketchClass(data: StoryNodeData): string {
  switch (data.kind) {
    case "routeGate":
      return "route-junction";
    case "decision":
      return "decision decision-container";
    case "speechBeat":
    case "directionBeat":
      return "speech-beat-node";
    case "dialogueStart":
      return "dialogueStart dialogue-trigger-node";
    case "event":
      return data.details.showEventOverview === true
        ? "event event-overview"
        : "event";
    default:
      return (
        {
          workspace: "workspace-node",
          endAdder: "end-adder",
          boundary: "boundary",
        }[data.kind as string] ?? data.kind
      );
  }
}

/** A node that enters the view while it moves zoomed out past reading: its card, title (if it shows one)
 *  and handles at
 *  the size React Flow knows, which costs a fraction of mounting the whole node in the gesture's frames.
 *  The handles sit where the estimate puts them (sources right, targets left, at mid height). */
function NodeSketch({
  data,
  selected,
  size,
}: {
  data: StoryNodeData;
  selected?: boolean;
  size: { readonly width: number; readonly height: number };
}) {
  const handles = drawnHandles(data);
  const style: CSSProperties = {
    ...nodeStyle(data),
    width: size.width,
    height: size.height,
    boxSizing: "border-box",
  };
  return (
    <div
      className={rootClass(data, `${sketchClass(data)} story-node-sketch`, {
        selected,
      })}
      style={style}
    >
      {[...handles.target].map((handle) => (
        <Handle
          key={handle ?? ""}
          type="target"
          position={Position.Left}
          id={handle}
        />
      ))}
      {data.kind !== "workspace" && data.kind !== "endAdder" && (
        <strong className="node-title">{data.title}</strong>
      )}
      {[...handles.source].map((handle) => (
        <Handle
          key={handle ?? ""}
          type="source"
          position={Position.Right}
          id={handle}
        />
      ))}
    </div>
  );
}

/** The size to sketch a node at when it mounts now, if it should be sketched. */
function useSketchSize(id: string) {
  const watch = useContext(MotionWatchContext);
  const store = useStoreApi<StoryCanvasNode>();
  const [size, setSize] = useState(() => {
    if (watch?.state() !== "far") return undefined;
    const known = store.getState().nodeLookup.get(id)?.measured;
    return known?.width && known.height
      ? { width: known.width, height: known.height }
      : undefined;
  });
  // Drawn whole once the view is at rest (also if it came to rest before this effect ran).
  useEffect(() => {
    if (!size || !watch) return;
    if (watch.state() === undefined) {
      setSize(undefined);
      return;
    }
    return watch.onRest(() => setSize(undefined));
  }, [size, watch]);
  // React Flow may have read the sketch's handles; the whole node's are read again once it is drawn,
  // whether it replaces its sketch or mounts later at the same size.
  const update = useUpdateNodeInternals();
  useLayoutEffect(() => {
    if (!watch) return;
    if (size) watch.sketched.add(id);
    else if (watch.sketched.delete(id)) update(id);
  }, [size, watch, id, update]);
  return size;
}

function StoryNodeView(props: NodeProps<StoryCanvasNode>) {
  const { data } = props;
  const sketch = useSketchSize(props.id);
  if (sketch)
    return <NodeSketch data={data} selected={props.selected} size={sketch} />;
  switch (data.kind) {
    case "routeGate":
      return <RouteGate {...props} />;
    case "decision":
      return <DecisionNode {...props} />;
    case "speechBeat":
    case "directionBeat":
      return <BeatNode {...props} />;
    case "dialogueStart":
      return <TriggerNode {...props} />;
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
