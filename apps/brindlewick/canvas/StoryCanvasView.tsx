/**
 * The story editor's main area: the React Flow canvas of the active scope with its minimap, controls,
 * background, context menus and findings. It owns no story state: every edit goes to the root's callbacks.
 */
import {
  FOCUS_DURATION_MS,
  type CanvasFocusRequest,
} from "../model/canvas/canvasFocus";
import {
  Controls,
  MiniMap,
  ReactFlow,
  SelectionMode,
  getNodesBounds,
  getViewportForBounds,
  type Connection,
  type EdgeMouseHandler,
  type FinalConnectionState,
  type NodeChange,
  type NodeMouseHandler,
  type ReactFlowInstance,
  type Viewport as FlowViewport,
} from "@xyflow/react";
import { Timer } from "lucide-react";
import { afterNextPaint } from "../../suite/web/ui/afterNextPaint";
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type MouseEvent as ReactMouseEvent,
  type PointerEvent as ReactPointerEvent,
} from "react";
import type {
  StoryCanvasEdge,
  StoryCanvasNode,
  Viewport,
} from "../model/canvas/canvasGraphTypes";
import {
  defaultNodeSize,
  nodeRect,
  pointInNode,
  snapPosition,
} from "../model/canvas/canvasNodes";
import { findFreeSpot } from "../model/canvas/nodePlacement";
import { clampToViewport } from "../model/canvas/popupPosition";
import { scopeBreadcrumbs } from "../model/canvas/scopeNavigation";
import {
  isContentNode,
  paddedContentBounds,
} from "../model/canvas/canvasWorkspace";
import type { CanvasEdit } from "../model/canvasRules/canvasEdit";
import {
  copyCanvasNodes,
  pasteCanvasNodes,
  type ClipboardBuffer,
} from "../model/canvasRules/clipboard";
import { connectCanvasNodes } from "../model/canvasRules/connectNodes";
import {
  deleteCanvasEdge,
  deleteCanvasNode,
  deleteCanvasNodes,
} from "../model/canvasRules/deleteNodes";
import { canGroupIntoDialogue } from "../model/canvasRules/dialogueGrouping";
import type { EditSelection, Point } from "../model/editResult";
import type { CanvasScope, StoryProject } from "../model/project";
import type { StoryFinding } from "../model/storyFinding";
import {
  CanvasContextMenu,
  type MenuEntry,
  type MenuOption,
} from "./CanvasContextMenu";
import { CanvasGrid } from "./CanvasGrid";
import { CanvasLanguageMenu } from "./CanvasLanguageMenu";
import type { RecentSpeaker } from "../model/canvas/recentSpeakers";
import { decorateNodes, type NodeEditHandlers } from "./decorateNodes";
import { EdgeLabelEditor, type EdgeLabelDraft } from "./EdgeLabelEditor";
import { FindingsControl } from "./FindingsControl";
import {
  applyMeasuredChanges,
  RemeasureDrawnNodes,
  withKnownGeometry,
} from "./nodeGeometry";
import { OrganizeTools, type ArrangeOptions } from "./OrganizeTools";
import { StoryEdge } from "./StoryEdge";
import { StoryNode } from "./StoryNode";
import {
  createMotionSource,
  MotionWatchContext,
  ViewportMotion,
} from "./ViewportMotion";

// Module-level tables: React Flow re-creates every node when these objects change identity.
const NODE_TYPES = { story: StoryNode };
const EDGE_TYPES = { editable: StoryEdge };
const PRO_OPTIONS = { hideAttribution: true };
const PAN_BUTTONS = [1];
const SINGLE_CLICK_OPEN_MS = 360;
const HOLD_OPEN_MS = 750;
const CONNECT_QUIET_MS = 500;
const SELECTABLE_EDGES = [
  "edge:transition:",
  "edge:boundary:",
  "edge:dialogue-entry:",
  "edge:entry:",
];

export interface CanvasBackgroundSettings {
  readonly gridSize: number;
  readonly snapToGrid: boolean;
  readonly showGrid: boolean;
  readonly showDots: boolean;
  readonly opacity: number;
  readonly connectionPadding: number;
}

export type NarrativeKind =
  "dialogueStart" | "speechBeat" | "directionBeat" | "decision" | "dialogue";

export interface StoryCanvasViewProps extends Omit<NodeEditHandlers, "apply"> {
  readonly project: StoryProject;
  readonly nodes: readonly StoryCanvasNode[];
  readonly edges: readonly StoryCanvasEdge[];
  readonly selection?: EditSelection;
  readonly findings: readonly StoryFinding[];
  readonly message?: string;
  readonly showStatusMessages?: boolean;
  readonly activeScope?: CanvasScope;
  /** The scope's stored viewport; the view starts there. */
  readonly viewport?: Viewport;
  readonly canvasBackground: CanvasBackgroundSettings;
  readonly minimapOpen: boolean;
  readonly canvasLayerMode: "visual" | "logic";
  /** False while another application of the suite is in front: the story keeps its keys to itself then. */
  readonly keyboardActive?: boolean;
  /** The one commit path of the root: an accepted canvas edit with its label and selection. */
  readonly commitProjectChange: (edit: CanvasEdit) => void;
  /** A refusal or a notice, shown as the status message. */
  readonly onMessage: (message: string) => void;
  readonly onCanvasSelect: (selection: EditSelection | undefined) => void;
  readonly onOpenCanvasInspector?: (nodeId: string) => void;
  readonly onNavigateScope: (scope: CanvasScope, selectNodeId?: string) => void;
  readonly onNodeDragStop?: (node: StoryCanvasNode) => void;
  readonly onViewportChange?: (viewport: Viewport) => void;
  readonly onToggleMinimap?: () => void;
  readonly onLayerModeChange?: (mode: "visual" | "logic") => void;
  readonly onCreateEvent?: (category: string, position: Point) => void;
  readonly onCreateNarrativeNode?: (
    scope: CanvasScope,
    kind: NarrativeKind | "event",
    position: Point,
    category?: string,
  ) => void;
  readonly onCreateConnectedEvent?: (
    sourceNodeId: string,
    category: string,
    position: Point,
    sourceHandle?: string,
  ) => void;
  readonly onCreateConnectedNarrativeNode?: (
    scope: CanvasScope,
    sourceNodeId: string,
    kind: NarrativeKind,
    position: Point,
    sourceHandle?: string,
    preset?: RecentSpeaker,
  ) => void;
  /** A new label for an entry or transition edge, typed in the canvas's label editor. */
  readonly onRenameEdge?: (edgeId: string, label: string) => void;
  /** Lays the active sequence out again by the settings' layout. */
  readonly onApplyLayout?: () => void;
  readonly onGroupDialogueMembers?: (nodeIds: readonly string[]) => void;
  readonly onLocateFinding?: (finding: StoryFinding) => void;
  /** Centres the view on a node once it is drawn. */
  readonly focusRequest?: CanvasFocusRequest;
  readonly onFixFinding?: (finding: StoryFinding) => void;
  /** The universe's primary locale and languages; beat nodes show and edit the canvas locale among them. */
  readonly primaryLocale?: string;
  readonly locales?: readonly string[];
  readonly localeNames?: Readonly<Record<string, string>>;
  readonly onArrangeScopeNodes?: (options: ArrangeOptions) => void;
  readonly onOpenEventScript?: (node: StoryCanvasNode) => void;
  readonly onDetachDialogueMembers?: (nodeIds: readonly string[]) => void;
  readonly onDissolveDialogue?: (eventId: string, dialogueId: string) => void;
}

interface OpenMenu {
  readonly kind: "selection" | "create" | "connect-create";
  readonly x: number;
  readonly y: number;
  readonly flow: Point;
  readonly nodeIds: readonly string[];
  readonly contextNodeId?: string;
  readonly sourceNodeId?: string;
  readonly sourceHandle?: string;
}

const isTextTarget = (target: EventTarget | null) => {
  const element = target as HTMLElement | null;
  return Boolean(
    element &&
    (/^(INPUT|TEXTAREA|SELECT)$/.test(element.tagName) ||
      element.isContentEditable),
  );
};

const isControlTarget = (target: EventTarget | null) =>
  Boolean(
    (target as HTMLElement | null)?.closest?.(
      "input, textarea, select, button, [contenteditable='true'], .react-flow__handle",
    ),
  );

function eventCategories(project: StoryProject): MenuOption[] {
  const categories =
    project.eventCategories.length > 0
      ? project.eventCategories
      : [
          { id: "normal", label: "Normal" },
          { id: "final", label: "Final", terminal: true },
        ];
  return categories.map((category) => ({
    id: category.id,
    label: category.label,
    terminal: category.id === "final" || category.terminal === true,
  }));
}

function minimapFill(node: StoryCanvasNode): string {
  const kind: string = node.data.kind;
  if (kind === "workspace") return "var(--hm-editor-bg)";
  if (node.data.minimapColor) return node.data.minimapColor;
  if (node.data.accentColor) return node.data.accentColor;
  const byKind: Record<string, string> = {
    start: "var(--bw-start)",
    boundary: "var(--bw-sequence)",
    decision: "var(--bw-decision)",
    dialogue: "var(--bw-ink)",
    outcome: "var(--bw-outcome)",
  };
  return byKind[kind] ?? "var(--hm-muted)";
}

function minimapStroke(node: StoryCanvasNode): string {
  const stroke = node.data.details.minimapStrokeColor;
  if (typeof stroke === "string") return stroke;
  if (node.data.kind === "workspace") return "var(--hm-accent)";
  if (node.data.accentColor) return node.data.accentColor;
  return node.data.kind === "event" ? "var(--bw-event)" : "var(--hm-border)";
}

const ATTACHMENTS = new Set(["workspace", "boundary", "endAdder"]);
const MIN_ZOOM = 0.05;
const MAX_ZOOM = 2;

// A nested scope is fitted to its content, not to the working area and ports around it.
const fitContent = (nodes: readonly StoryCanvasNode[], nested: boolean) =>
  nested ? nodes.filter((node) => !ATTACHMENTS.has(node.data.kind)) : nodes;
const fitPadding = (scope: CanvasScope | undefined) =>
  scope?.kind === "event" ? 0.3 : 0.24;

export function StoryCanvasView(props: StoryCanvasViewProps) {
  const {
    project,
    activeScope,
    canvasBackground: settings,
    commitProjectChange,
    onMessage,
  } = props;
  const nested =
    activeScope?.kind === "event" || activeScope?.kind === "dialogue";
  // The motion as the nodes read it when they mount (see `ViewportMotion`).
  const [motion] = useState(createMotionSource);
  const [flow, setFlow] =
    useState<ReactFlowInstance<StoryCanvasNode, StoryCanvasEdge>>();
  const primaryLocale = props.primaryLocale ?? "en";
  const locales = props.locales ?? [primaryLocale];
  const [chosenLocale, setChosenLocale] = useState(primaryLocale);
  // A language removed from the universe falls back to the primary one.
  const canvasLocale = locales.includes(chosenLocale)
    ? chosenLocale
    : primaryLocale;
  const [paddingCells, setPaddingCells] = useState(5);
  const [arrange, setArrange] = useState<
    Omit<ArrangeOptions, "selectedNodeIds">
  >({ mode: "grid", columns: 5, horizontalGapCells: 3, verticalGapCells: 3 });
  const handlers = useRef<NodeEditHandlers>({ apply: () => undefined });
  // Node editors offer a control only when the root handles it, so the handlers are known before the
  // first decoration; the commit path joins them further down.
  handlers.current = { ...props, apply: handlers.current.apply };
  const decorated = useMemo(
    () =>
      decorateNodes({
        project,
        nodes: props.nodes,
        edges: props.edges,
        scope: activeScope,
        locale: canvasLocale,
        primaryLocale,
        locales,
        paddingCells,
        gridSize: settings.gridSize,
        handlers,
      }),
    // Locale lists are compared by content: the root may hand a new array with the same languages.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [
      project,
      props.nodes,
      props.edges,
      activeScope,
      canvasLocale,
      primaryLocale,
      locales.join("|"),
      paddingCells,
      settings.gridSize,
    ],
  );
  const [nodes, setNodes] = useState<StoryCanvasNode[]>(() =>
    withKnownGeometry(decorated, props.edges, []),
  );
  const [menu, setMenu] = useState<OpenMenu>();
  const [directedOpening, setDirectedOpening] = useState(true);
  const [moreTools, setMoreTools] = useState(false);
  const [labelDraft, setLabelDraft] = useState<EdgeLabelDraft>();
  const shell = useRef<HTMLElement>(null);
  const clipboard = useRef<{ buffer?: ClipboardBuffer; pasteCount: number }>({
    pasteCount: 0,
  });
  const timers = useRef<{ open?: number; hold?: number; frame?: number }>({});
  const quietUntil = useRef(0);
  const justDragged = useRef(false);
  const [draggingEvent, setDraggingEvent] = useState(false);

  // The root's graph wins whenever it rebuilds; local changes only carry drags and selection between rebuilds.
  // Nodes drawn before keep their measured size, so a rebuild draws only the nodes in view again.
  const shown = useRef(decorated);
  const rebuilt = useRef(false);
  const takeRebuild = useCallback(() => {
    const pending = rebuilt.current;
    rebuilt.current = false;
    return pending;
  }, []);
  useEffect(() => {
    if (shown.current === decorated) return;
    shown.current = decorated;
    rebuilt.current = true;
    setNodes((current) => withKnownGeometry(decorated, props.edges, current));
    // The edges belong to the same rebuild as the decorated nodes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [decorated]);
  // A selection made elsewhere (a located finding, the inspector) shows on the canvas; only nodes whose
  // flag changes are replaced, so the others keep their memoised rendering.
  const selectedNodeId =
    props.selection?.type === "node" ? props.selection.id : undefined;
  useEffect(() => {
    if (!selectedNodeId) return;
    setNodes((current) =>
      current.some((node) => node.id === selectedNodeId && !node.selected)
        ? current.map((node) =>
            node.id === selectedNodeId
              ? { ...node, selected: true }
              : node.selected
                ? { ...node, selected: false }
                : node,
          )
        : current,
    );
  }, [selectedNodeId, decorated]);
  useEffect(
    () => () => {
      window.clearTimeout(timers.current.open);
      window.clearTimeout(timers.current.hold);
      if (timers.current.frame !== undefined)
        cancelAnimationFrame(timers.current.frame);
    },
    [],
  );

  const context = useMemo(
    () => ({ nodes, scope: activeScope }),
    [nodes, activeScope],
  );
  const apply = useCallback(
    (edit: CanvasEdit) => {
      if (edit.project === project) {
        if (edit.message) onMessage(edit.message);
        return;
      }
      commitProjectChange(edit);
    },
    [project, commitProjectChange, onMessage],
  );
  handlers.current = { ...props, apply };

  const edges = useMemo(
    () =>
      props.edges.map((edge) => {
        const kind = edge.data?.kind;
        const editable = kind === "transition" || kind === "entry";
        return {
          ...edge,
          type: editable ? "editable" : edge.type,
          zIndex: Math.max(1, edge.zIndex ?? 1),
          data: {
            ...edge.data!,
            connectionPadding: settings.connectionPadding,
            customLabel:
              typeof edge.data?.customLabel === "string"
                ? edge.data.customLabel
                : "",
          },
        };
      }),
    [props.edges, settings.connectionPadding],
  );

  // Fit the content when the project or the scope changes, or when the first nodes appear.
  const fitKey = `${project.projectId}|${project.storyId ?? ""}|${activeScope?.kind ?? ""}:${activeScope?.id ?? ""}`;
  const fitted = useRef<string>("");
  // A node selected from outside the canvas (a located finding or inspector tab, a breadcrumb) is centred
  // once it is drawn; after a scope change at zoom 1, in place of fitting the scope.
  const chosenHere = useRef<string | undefined>(undefined);
  const selectOnCanvas = (nodeId: string) => {
    chosenHere.current = nodeId;
    props.onCanvasSelect({ type: "node", id: nodeId });
  };
  const lastSelected = useRef<string | undefined>(undefined);
  const pendingFocus = useRef<string | undefined>(undefined);
  useEffect(() => {
    if (lastSelected.current !== selectedNodeId) {
      lastSelected.current = selectedNodeId;
      pendingFocus.current =
        selectedNodeId !== chosenHere.current ? selectedNodeId : undefined;
      chosenHere.current = undefined;
    }
    const target = pendingFocus.current;
    if (!flow || !target) return;
    // "Locate" asks for its node explicitly (focusRequest below).
    if (props.focusRequest?.nodeId === target) {
      pendingFocus.current = undefined;
      return;
    }
    const node = props.nodes.find((candidate) => candidate.id === target);
    if (!node) return;
    pendingFocus.current = undefined;
    const newScope = fitted.current !== fitKey;
    fitted.current = fitKey;
    const rect = nodeRect(node);
    timers.current.frame = requestAnimationFrame(() => {
      timers.current.frame = requestAnimationFrame(
        () =>
          void flow.setCenter(
            rect.x + rect.width / 2,
            rect.y + rect.height / 2,
            {
              zoom: newScope ? 1 : flow.getZoom(),
              duration: 220,
            },
          ),
      );
    });
  }, [flow, selectedNodeId, props.nodes, fitKey, props.focusRequest]);
  useEffect(() => {
    if (!flow || props.nodes.length === 0 || fitted.current === fitKey) return;
    fitted.current = fitKey;
    void flow.fitView({
      nodes: fitContent(props.nodes, nested).map((node) => ({ id: node.id })),
      padding: fitPadding(activeScope),
      duration: 0,
    });
  }, [flow, fitKey, props.nodes, nested, activeScope]);
  // The first view starts fitted: the pane is measured before React Flow's first frame, from the nodes'
  // known or estimated sizes, instead of drawing the stored viewport and fitting it some frames later. A
  // node selected at opening is centred instead, as above; a pane without a size leaves it to the fit.
  const [opening, setOpening] = useState<{ viewport?: FlowViewport }>();
  // The minimap draws every node of the scope: it joins once the canvas's first frame is on screen.
  const [painted, setPainted] = useState(false);
  useEffect(() => afterNextPaint(() => setPainted(true)), []);
  useLayoutEffect(() => {
    if (opening) return;
    const width = shell.current?.clientWidth ?? 0;
    const height = shell.current?.clientHeight ?? 0;
    const content = fitContent(nodes, nested);
    if (width === 0 || height === 0 || content.length === 0 || selectedNodeId) {
      setOpening({});
      return;
    }
    fitted.current = fitKey;
    setOpening({
      viewport: getViewportForBounds(
        getNodesBounds([...content]),
        width,
        height,
        MIN_ZOOM,
        MAX_ZOOM,
        fitPadding(activeScope),
      ),
    });
    // Measured once, when the view opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [opening]);

  // A located node is centred two frames after it is drawn, so a scope just entered has been fitted first.
  // A request made before this view was drawn is old news: a view shown again must not jump back to it.
  const focusedSerial = useRef(props.focusRequest?.serial);
  const focusRequest = props.focusRequest;
  useEffect(() => {
    if (!flow || !focusRequest || focusedSerial.current === focusRequest.serial)
      return undefined;
    if (!props.nodes.some((node) => node.id === focusRequest.nodeId))
      return undefined;
    let frame = requestAnimationFrame(() => {
      frame = requestAnimationFrame(() => {
        const node = flow.getInternalNode(focusRequest.nodeId);
        if (!node) return;
        focusedSerial.current = focusRequest.serial;
        const { x, y } = node.internals.positionAbsolute;
        const width = node.measured.width ?? node.width ?? 0;
        const height = node.measured.height ?? node.height ?? 0;
        void flow.setCenter(x + width / 2, y + height / 2, {
          zoom: focusRequest.zoom ?? flow.getZoom(),
          duration: FOCUS_DURATION_MS,
        });
      });
    });
    return () => cancelAnimationFrame(frame);
  }, [flow, focusRequest, props.nodes]);

  const onNodesChange = useCallback(
    (changes: NodeChange<StoryCanvasNode>[]) =>
      setNodes((current) => applyMeasuredChanges(changes, current)),
    [],
  );

  const selectedIds = useCallback(() => {
    const flagged = nodes
      .filter((node) => node.selected)
      .map((node) => node.id);
    if (flagged.length > 0) return flagged;
    return props.selection?.type === "node" ? [props.selection.id] : [];
  }, [nodes, props.selection]);

  // Delete, copy, cut and paste: a window listener in the capture phase, never while typing. The listener
  // calls this render's handler: one registered by an effect could still hold the project and selection
  // from before a paste while the canvas already shows the pasted node selected.
  const keyboardActive = props.keyboardActive ?? true;
  const keyHandler = useRef<(event: KeyboardEvent) => void>(() => undefined);
  keyHandler.current = (event: KeyboardEvent) => {
    if (isTextTarget(event.target)) return;
    const mod = event.ctrlKey || event.metaKey;
    if (event.key === "Delete" || event.key === "Backspace") {
      const selection = props.selection;
      const flagged = nodes
        .filter((node) => node.selected)
        .map((node) => node.id);
      if (flagged.length > 1)
        apply(deleteCanvasNodes(project, context, flagged));
      else if (flagged.length === 1 || selection?.type === "node")
        apply(deleteCanvasNode(project, context, flagged[0] ?? selection!.id));
      else if (
        selection?.type === "edge" &&
        SELECTABLE_EDGES.some((prefix) => selection.id.startsWith(prefix))
      ) {
        apply(deleteCanvasEdge(project, context, selection.id));
      } else return;
      event.preventDefault();
      return;
    }
    if (!mod) return;
    const key = event.key.toLowerCase();
    if (key === "c" || key === "x") {
      const ids = selectedIds();
      const copied = copyCanvasNodes(context, ids);
      onMessage(copied.message);
      if (!copied.buffer) return;
      clipboard.current = { buffer: copied.buffer, pasteCount: 0 };
      if (key === "x")
        apply(
          ids.length > 1
            ? deleteCanvasNodes(project, context, ids)
            : deleteCanvasNode(project, context, ids[0]),
        );
      event.preventDefault();
    } else if (key === "v") {
      const pasted = pasteCanvasNodes(
        project,
        context,
        clipboard.current.buffer,
        {
          pasteCount: clipboard.current.pasteCount,
          snapToGrid: settings.snapToGrid,
          gridSize: settings.gridSize,
        },
      );
      clipboard.current = {
        ...clipboard.current,
        pasteCount: pasted.pasteCount,
      };
      apply(pasted);
      event.preventDefault();
    }
  };
  useEffect(() => {
    if (!keyboardActive) return undefined;
    const onKey = (event: KeyboardEvent) => keyHandler.current(event);
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [keyboardActive]);

  const onConnect = useCallback(
    (connection: Connection) =>
      apply(connectCanvasNodes(project, context, connection)),
    [apply, context, project],
  );

  const shellPoint = (clientX: number, clientY: number, width: number) => {
    const box = shell.current?.getBoundingClientRect();
    const bounds = {
      left: 0,
      top: 0,
      right: box?.width ?? window.innerWidth,
      bottom: box?.height ?? window.innerHeight,
    };
    return clampToViewport(
      clientX - (box?.left ?? 0),
      clientY - (box?.top ?? 0),
      bounds,
      width,
      320,
    );
  };

  const flowPoint = (clientX: number, clientY: number): Point => {
    const point = flow?.screenToFlowPosition({ x: clientX, y: clientY }) ?? {
      x: clientX,
      y: clientY,
    };
    return snapPosition(point, settings.snapToGrid, settings.gridSize);
  };

  const onConnectStart = useCallback(() => {
    quietUntil.current = Date.now() + CONNECT_QUIET_MS;
  }, []);

  const onConnectEnd = useCallback(
    (event: MouseEvent | TouchEvent, state: FinalConnectionState) => {
      quietUntil.current = Date.now() + CONNECT_QUIET_MS;
      if (state.isValid || !state.fromNode || state.toNode) return;
      const point = "changedTouches" in event ? event.changedTouches[0] : event;
      const at = shellPoint(point.clientX, point.clientY, 410);
      setMenu({
        kind: "connect-create",
        ...at,
        flow: flowPoint(point.clientX, point.clientY),
        nodeIds: [],
        sourceNodeId: state.fromNode.id,
        sourceHandle: state.fromHandle?.id ?? undefined,
      });
    },
    [flow, settings.gridSize, settings.snapToGrid],
  );

  const onPaneContextMenu = (event: ReactMouseEvent | MouseEvent) => {
    event.preventDefault();
    const at = flowPoint(event.clientX, event.clientY);
    if (nested) {
      const area = nodes.find((node) => node.data.kind === "workspace");
      if (!area || !pointInNode(area, at.x, at.y)) return;
    }
    const ids = selectedIds();
    const flagged = nodes.some((node) => node.selected);
    setMenu(
      flagged
        ? {
            kind: "selection",
            ...shellPoint(event.clientX, event.clientY, 250),
            flow: at,
            nodeIds: ids,
          }
        : {
            kind: "create",
            ...shellPoint(event.clientX, event.clientY, 410),
            flow: at,
            nodeIds: [],
          },
    );
  };

  const onNodeContextMenu: NodeMouseHandler<StoryCanvasNode> = (
    event,
    node,
  ) => {
    event.preventDefault();
    if (node.data.kind === "workspace") return onPaneContextMenu(event);
    const flagged = nodes
      .filter((candidate) => candidate.selected)
      .map((candidate) => candidate.id);
    const ids = node.selected && flagged.length > 0 ? flagged : [node.id];
    if (!node.selected) {
      setNodes((current) =>
        current.map((candidate) => ({
          ...candidate,
          selected: candidate.id === node.id,
        })),
      );
      selectOnCanvas(node.id);
    }
    setMenu({
      kind: "selection",
      ...shellPoint(event.clientX, event.clientY, 250),
      flow: flowPoint(event.clientX, event.clientY),
      nodeIds: ids,
      contextNodeId: node.id,
    });
  };

  const openInside = (node: StoryCanvasNode) => {
    const eventId =
      typeof node.data.details.eventId === "string"
        ? node.data.details.eventId
        : undefined;
    if (node.data.kind === "event")
      props.onNavigateScope(
        { kind: "event", id: node.data.storyObjectId },
        node.id,
      );
    else if (node.data.kind === "directionBeat")
      props.onOpenEventScript?.(node);
    else if (node.data.kind === "dialogue" && eventId) {
      const dialogue = node.data.details.dialogue as { id: string } | undefined;
      if (dialogue)
        props.onNavigateScope({ kind: "dialogue", id: dialogue.id, eventId });
    }
  };

  const cancelPending = () => {
    window.clearTimeout(timers.current.open);
    window.clearTimeout(timers.current.hold);
    timers.current = { frame: timers.current.frame };
  };

  const ignoredClick = (
    event: ReactMouseEvent | ReactPointerEvent,
    node: StoryCanvasNode,
  ) =>
    node.data.kind === "workspace" ||
    Date.now() < quietUntil.current ||
    isControlTarget(event.target) ||
    justDragged.current ||
    event.shiftKey;

  const onNodeClick: NodeMouseHandler<StoryCanvasNode> = (event, node) => {
    setMenu(undefined);
    if (ignoredClick(event, node)) return;
    if (event.detail >= 2) {
      cancelPending();
      if (event.detail === 2) openInside(node);
      return;
    }
    selectOnCanvas(node.id);
    if (!directedOpening && props.onOpenCanvasInspector) {
      const open = props.onOpenCanvasInspector;
      timers.current.open = window.setTimeout(
        () => open(node.id),
        SINGLE_CLICK_OPEN_MS,
      );
    }
  };

  // React Flow reports no press on a node, so the hold timer starts from the node element under the pointer.
  const onShellPointerDown = (event: ReactPointerEvent) => {
    const id = (event.target as HTMLElement | null)
      ?.closest?.(".react-flow__node")
      ?.getAttribute("data-id");
    const node = id
      ? nodes.find((candidate) => candidate.id === id)
      : undefined;
    if (node) onNodePointerDown(event, node);
  };

  const onNodePointerDown = (
    event: ReactPointerEvent,
    node: StoryCanvasNode,
  ) => {
    // A node pressed here is in view: selecting it must not move the canvas under the pointer.
    chosenHere.current = node.id;
    if (
      !directedOpening ||
      !props.onOpenCanvasInspector ||
      event.button !== 0 ||
      ignoredClick(event, node)
    )
      return;
    const open = props.onOpenCanvasInspector;
    window.clearTimeout(timers.current.hold);
    // Opening its inspector selects the node, which is in view already: no centring.
    timers.current.hold = window.setTimeout(() => {
      chosenHere.current = node.id;
      open(node.id);
    }, HOLD_OPEN_MS);
  };

  // Entry and transition edges carry a label the writer names; other edges draw what the story derives.
  const onEdgeDoubleClick: EdgeMouseHandler<StoryCanvasEdge> = (
    event,
    edge,
  ) => {
    if (
      !props.onRenameEdge ||
      !(
        edge.id.startsWith("edge:transition:") ||
        edge.id.startsWith("edge:entry:start:")
      )
    )
      return;
    event.preventDefault();
    setMenu(undefined);
    const shown = edge.data?.customLabel;
    const at = shellPoint(event.clientX, event.clientY, 220);
    setLabelDraft({
      edgeId: edge.id,
      x: at.x,
      y: at.y,
      label:
        typeof shown === "string" && shown !== ""
          ? shown
          : typeof edge.data?.label === "string"
            ? edge.data.label
            : "",
    });
  };

  const onEdgeClick: EdgeMouseHandler<StoryCanvasEdge> = (_event, edge) => {
    setMenu(undefined);
    if (SELECTABLE_EDGES.some((prefix) => edge.id.startsWith(prefix)))
      props.onCanvasSelect({ type: "edge", id: edge.id });
  };

  const placeAt = (kind: string, point: Point) =>
    findFreeSpot(nodes, point, defaultNodeSize(kind), {
      snapToGrid: settings.snapToGrid,
      gridSize: settings.gridSize,
      constrainToWorkspace: nested,
    });

  const menuEntries = (open: OpenMenu): MenuEntry[] => {
    const categories = eventCategories(project);
    if (open.kind === "selection") {
      const count = open.nodeIds.length;
      const contextNode = nodes.find((node) => node.id === open.contextNodeId);
      const entries: MenuEntry[] = [
        {
          kind: "title",
          label: `${count} selected ${count === 1 ? "node" : "nodes"}`,
        },
      ];
      if (props.onOpenCanvasInspector) {
        const openInspector = props.onOpenCanvasInspector;
        entries.push({
          kind: "action",
          label: "Open inspectors",
          onSelect: () => open.nodeIds.forEach((id) => openInspector(id)),
        });
      }
      const contextKind = contextNode?.data.kind;
      if (
        contextNode &&
        (contextKind === "speechBeat" || contextKind === "directionBeat") &&
        props.onOpenEventScript
      ) {
        const openScript = props.onOpenEventScript;
        entries.push({
          kind: "action",
          label: "Open script",
          onSelect: () => openScript(contextNode),
        });
      }
      if (contextNode && contextKind === "event")
        entries.push({
          kind: "action",
          label: "Open subcanvas",
          onSelect: () => openInside(contextNode),
        });
      if (
        activeScope?.kind === "event" &&
        props.onGroupDialogueMembers &&
        canGroupIntoDialogue(nodes, open.nodeIds)
      ) {
        const group = props.onGroupDialogueMembers;
        entries.push({
          kind: "action",
          label: "Create Dialogue from selection",
          onSelect: () => group(open.nodeIds),
        });
      }
      const chosen = nodes.filter((node) => open.nodeIds.includes(node.id));
      if (
        activeScope?.kind === "dialogue" &&
        props.onDetachDialogueMembers &&
        chosen.some((node) =>
          ["speechBeat", "directionBeat", "decision"].includes(node.data.kind),
        )
      ) {
        const detach = props.onDetachDialogueMembers;
        entries.push({
          kind: "action",
          label: "Detach selected",
          onSelect: () => detach(open.nodeIds),
        });
      }
      const dialogues = chosen.filter((node) => node.data.kind === "dialogue");
      const dialogue = dialogues[0]?.data.details.dialogue as
        { id: string } | undefined;
      const dialogueEvent = dialogues[0]?.data.details.eventId;
      if (
        dialogues.length === 1 &&
        dialogue &&
        typeof dialogueEvent === "string" &&
        props.onDissolveDialogue
      ) {
        const dissolve = props.onDissolveDialogue;
        entries.push({
          kind: "action",
          label: "Dissolve Dialogue",
          onSelect: () => dissolve(dialogueEvent, dialogue.id),
        });
      }
      entries.push({
        kind: "action",
        label: "Delete selected",
        danger: true,
        onSelect: () =>
          apply(
            open.nodeIds.length > 1
              ? deleteCanvasNodes(project, context, open.nodeIds)
              : deleteCanvasNode(project, context, open.nodeIds[0]),
          ),
      });
      return entries;
    }
    if (open.kind === "create") {
      const create = (kind: NarrativeKind | "event", category?: string) =>
        activeScope &&
        props.onCreateNarrativeNode?.(
          activeScope,
          kind,
          placeAt(kind, open.flow),
          category,
        );
      if (activeScope?.kind === "dialogue") {
        return [
          { kind: "title", label: "Create inside dialogue" },
          {
            kind: "action",
            label: "Speech Beat",
            onSelect: () => create("speechBeat"),
          },
          {
            kind: "action",
            label: "Director Direction",
            onSelect: () => create("directionBeat"),
          },
          {
            kind: "action",
            label: "Decision",
            onSelect: () => create("decision"),
          },
        ];
      }
      if (activeScope?.kind === "event") {
        return [
          { kind: "title", label: "Create inside event" },
          {
            kind: "action",
            label: "Dialogue Trigger",
            onSelect: () => create("dialogueStart"),
          },
          {
            kind: "action",
            label: "Dialogue",
            onSelect: () => create("speechBeat"),
          },
          {
            kind: "action",
            label: "Decision",
            onSelect: () => create("decision"),
          },
          {
            kind: "action",
            label: "Director Direction",
            onSelect: () => create("directionBeat"),
          },
          { kind: "separator" },
          {
            kind: "submenu",
            label: "Events",
            options: categories,
            onSelect: (category) => create("event", category),
          },
          {
            kind: "action",
            label: "Dialogue Group",
            onSelect: () => create("dialogue"),
          },
        ];
      }
      return [
        { kind: "title", label: "Create event" },
        {
          kind: "submenu",
          label: "Events",
          options: categories,
          onSelect: (category) =>
            props.onCreateEvent?.(category, placeAt("event", open.flow)),
        },
      ];
    }
    const source = open.sourceNodeId ?? "";
    if (nested && activeScope) {
      const connect = (kind: NarrativeKind) =>
        props.onCreateConnectedNarrativeNode?.(
          activeScope,
          source,
          kind,
          placeAt(kind, open.flow),
          open.sourceHandle,
        );
      return [
        { kind: "title", label: "Create connected narrative node" },
        ...(activeScope.kind === "event"
          ? ([
              {
                kind: "action",
                label: "Dialogue Trigger",
                onSelect: () => connect("dialogueStart"),
              },
              {
                kind: "action",
                label: "Dialogue",
                onSelect: () => connect("speechBeat"),
              },
            ] as MenuEntry[])
          : []),
        {
          kind: "action",
          label: "Decision",
          onSelect: () => connect("decision"),
        },
        {
          kind: "action",
          label: "Director Direction",
          onSelect: () => connect("directionBeat"),
        },
        { kind: "separator" },
        {
          kind: "action",
          label: "Dialogue Group",
          onSelect: () => connect("dialogue"),
        },
      ];
    }
    return [
      { kind: "title", label: "Create connected event" },
      {
        kind: "submenu",
        label: "Events",
        options: categories,
        onSelect: (category) =>
          props.onCreateConnectedEvent?.(
            source,
            category,
            placeAt("event", open.flow),
            open.sourceHandle,
          ),
      },
    ];
  };

  const crumbs = useMemo(
    () => scopeBreadcrumbs(project, activeScope),
    [project, activeScope],
  );
  const lineColor = `color-mix(in srgb, var(--hm-border) ${Math.round(settings.opacity * 100)}%, transparent)`;
  const defaultViewport = useMemo<FlowViewport>(
    () => opening?.viewport ?? props.viewport ?? { x: 0, y: 0, zoom: 1 },
    [opening, props.viewport],
  );
  const closeMenu = useCallback(() => setMenu(undefined), []);

  // React Flow hands its handlers to every drawn node: handlers that changed identity on each render (a
  // drag renders every frame) re-rendered all visible nodes. They call the latest closures through a ref.
  const latest = {
    onConnect,
    onConnectStart,
    onConnectEnd,
    onNodeClick,
    onEdgeClick,
    onEdgeDoubleClick,
    onPaneContextMenu,
    onNodeContextMenu,
    onNodeDragStart: (_event: unknown, node: StoryCanvasNode) => {
      window.clearTimeout(timers.current.hold);
      if (node.data.kind === "event") setDraggingEvent(true);
    },
    onNodeDragStop: (_event: unknown, node: StoryCanvasNode) => {
      setDraggingEvent(false);
      justDragged.current = true;
      window.setTimeout(() => (justDragged.current = false), 0);
      props.onNodeDragStop?.(node);
    },
    onPaneClick: () => {
      setMenu(undefined);
      cancelPending();
    },
    onMoveEnd: (_event: unknown, viewport: FlowViewport) =>
      props.onViewportChange?.(viewport),
  };
  const live = useRef(latest);
  live.current = latest;
  const flowHandlers = useMemo(() => {
    type Live = typeof live.current;
    const call =
      <K extends keyof Live>(name: K) =>
      (...args: Parameters<Live[K]>) =>
        (live.current[name] as (...a: Parameters<Live[K]>) => void)(...args);
    return {
      onConnect: call("onConnect"),
      onConnectStart: call("onConnectStart"),
      onConnectEnd: call("onConnectEnd"),
      onNodeClick: call("onNodeClick"),
      onEdgeClick: call("onEdgeClick"),
      onEdgeDoubleClick: call("onEdgeDoubleClick"),
      onPaneContextMenu: call("onPaneContextMenu"),
      onNodeContextMenu: call("onNodeContextMenu"),
      onNodeDragStart: call("onNodeDragStart"),
      onNodeDragStop: call("onNodeDragStop"),
      onPaneClick: call("onPaneClick"),
      onMoveEnd: call("onMoveEnd"),
    };
  }, []);
  const snapGrid = useMemo<[number, number]>(
    () => [settings.gridSize, settings.gridSize],
    [settings.gridSize],
  );

  const classes = [
    "canvas-shell",
    `canvas-layer-${props.canvasLayerMode}`,
    nested ? "nested-scope" : "",
    draggingEvent ? "dragging-event" : "",
  ]
    .filter(Boolean)
    .join(" ");

  // The pane is measured first (see `opening`): React Flow starts in the fitted view.
  if (!opening)
    return (
      <section
        className={classes}
        ref={shell}
        style={{ position: "relative", width: "100%", height: "100%" }}
      />
    );

  // No landmark of its own: the canvas area around it is the named region, inside the workspace's main.
  return (
    <section
      className={classes}
      ref={shell}
      onPointerDownCapture={onShellPointerDown}
      onPointerUpCapture={() => window.clearTimeout(timers.current.hold)}
      onPointerCancelCapture={() => window.clearTimeout(timers.current.hold)}
      style={{ position: "relative", width: "100%", height: "100%" }}
    >
      <nav className="canvas-modebar">
        <ol className="canvas-breadcrumb" aria-label="Canvas path">
          {crumbs.map((crumb, index) => (
            <li
              key={`${crumb.scope.kind}:${crumb.scope.id}`}
              className={index === crumbs.length - 1 ? "active" : undefined}
            >
              <button
                className="breadcrumb-crumb"
                type="button"
                onClick={() =>
                  props.onNavigateScope(
                    crumb.scope,
                    crumb.scope.kind === "sequence"
                      ? undefined
                      : crumb.scope.id,
                  )
                }
              >
                {crumb.label}
              </button>
            </li>
          ))}
        </ol>
        <CanvasLanguageMenu
          locale={canvasLocale}
          primaryLocale={primaryLocale}
          locales={locales}
          localeNames={props.localeNames}
          onChange={setChosenLocale}
        />
      </nav>
      {/* Placed by the canvas itself, not by the mode bar beside the breadcrumbs. */}
      <div
        className="canvas-layer-switch"
        role="group"
        aria-label="Canvas layer"
      >
        <button
          type="button"
          className={props.canvasLayerMode === "visual" ? "active" : undefined}
          title="Show narrative structure without route logic"
          onClick={() => props.onLayerModeChange?.("visual")}
        >
          {" Visual"}
        </button>
        <button
          type="button"
          className={props.canvasLayerMode === "logic" ? "active" : undefined}
          title="Show and edit node and route logic"
          onClick={() => props.onLayerModeChange?.("logic")}
        >
          {" Logic"}
        </button>
      </div>
      {props.showStatusMessages && props.message && (
        <span className="canvas-message">{props.message}</span>
      )}
      <MotionWatchContext.Provider value={motion}>
        <ReactFlow<StoryCanvasNode, StoryCanvasEdge>
          nodes={nodes}
          edges={edges}
          nodeTypes={NODE_TYPES}
          edgeTypes={EDGE_TYPES}
          onInit={setFlow}
          onNodesChange={onNodesChange}
          {...flowHandlers}
          defaultViewport={defaultViewport}
          selectionOnDrag
          selectionMode={SelectionMode.Partial}
          panOnDrag={PAN_BUTTONS}
          snapToGrid={settings.snapToGrid}
          snapGrid={snapGrid}
          onlyRenderVisibleElements
          deleteKeyCode={null}
          minZoom={MIN_ZOOM}
          maxZoom={MAX_ZOOM}
          proOptions={PRO_OPTIONS}
        >
          <RemeasureDrawnNodes nodes={nodes} takeRebuild={takeRebuild} />
          <ViewportMotion source={motion}>
            {(moving) =>
              (settings.showGrid || settings.showDots) && (
                <CanvasGrid
                  moving={moving}
                  gap={settings.gridSize}
                  lines={settings.showGrid}
                  dots={settings.showDots}
                  dotSize={1.2}
                  color={lineColor}
                />
              )
            }
          </ViewportMotion>
          {props.minimapOpen && painted && (
            <MiniMap<StoryCanvasNode>
              position="bottom-left"
              pannable
              zoomable
              nodeColor={minimapFill}
              nodeStrokeColor={minimapStroke}
              nodeStrokeWidth={3}
              className={nested ? "nested-scope-minimap" : undefined}
              maskColor={nested ? "rgba(30, 41, 59, 0.22)" : undefined}
              maskStrokeColor={nested ? "rgba(30, 41, 59, 0.48)" : undefined}
            />
          )}
          <Controls position="bottom-left" showInteractive={false}>
            <FindingsControl
              findings={props.findings}
              onLocateFinding={(finding) => props.onLocateFinding?.(finding)}
              onFixFinding={(finding) => props.onFixFinding?.(finding)}
            />
            <button
              type="button"
              className="react-flow__controls-button"
              title="More canvas tools"
              aria-expanded={moreTools}
              onClick={() => setMoreTools((value) => !value)}
            >
              …
            </button>
            {moreTools && (
              <div
                className="canvas-tools-menu canvas-advanced-tools-popover"
                role="group"
                aria-label="Additional canvas tools"
              >
                <button
                  type="button"
                  title={
                    directedOpening
                      ? "Directed opening enabled: hold a node for 0.75 seconds"
                      : "Enable directed opening"
                  }
                  aria-label={
                    directedOpening
                      ? "Disable directed opening"
                      : "Enable directed opening"
                  }
                  className={
                    directedOpening
                      ? "canvas-interaction-toggle active"
                      : "canvas-interaction-toggle"
                  }
                  onClick={() => setDirectedOpening((value) => !value)}
                >
                  <Timer size={16} aria-hidden="true" />
                </button>
                <button type="button" onClick={props.onToggleMinimap}>
                  {props.minimapOpen ? "Hide minimap" : "Show minimap"}
                </button>
                {props.onApplyLayout &&
                  activeScope?.kind !== "event" &&
                  activeScope?.kind !== "dialogue" && (
                    <button type="button" onClick={props.onApplyLayout}>
                      Apply layout
                    </button>
                  )}
              </div>
            )}
          </Controls>
        </ReactFlow>
      </MotionWatchContext.Provider>
      {nested && activeScope && (
        <OrganizeTools
          paddingCells={paddingCells}
          onPaddingChange={setPaddingCells}
          onAdaptCanvas={() =>
            props.onWorkspaceBoundsChange?.(
              activeScope,
              paddedContentBounds(nodes, paddingCells, settings.gridSize),
              true,
            )
          }
          selectedContentIds={nodes
            .filter((node) => node.selected && isContentNode(node))
            .map((node) => node.id)}
          options={arrange}
          onOptionsChange={setArrange}
          onArrange={(options) => props.onArrangeScopeNodes?.(options)}
        />
      )}
      {labelDraft && props.onRenameEdge && (
        <EdgeLabelEditor
          key={labelDraft.edgeId}
          draft={labelDraft}
          onCommit={props.onRenameEdge}
          onClose={() => setLabelDraft(undefined)}
        />
      )}
      {menu && (
        <CanvasContextMenu
          x={menu.x}
          y={menu.y}
          entries={menuEntries(menu)}
          onClose={closeMenu}
        />
      )}
    </section>
  );
}
