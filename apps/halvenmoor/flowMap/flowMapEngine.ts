// The Flow Map's work away from the view: it keeps the universe's note links and entities as they arrive,
// builds the map, lays out a large one tick slice by tick slice (giving way between slices, so that a newer
// request stops an older layout) and draws its full frames. The worker runs it; where no worker starts, the
// window runs the same code and draws the frames itself.
import {
  createLayout,
  smallGraphNodes,
  spiralPositions,
  tickLayoutSlice,
  type LayoutForces,
} from "../../suite/web/ui/forceGraph/forceLayout";
import type { Context2D } from "../../suite/web/ui/forceGraph/canvasFrames";
import {
  buildFlowColumns,
  flowMapInputs,
  linkTypes,
  noteLinkTargets,
  type FlowEntity,
  type FlowLinkColumns,
  type FlowMapColumns,
} from "./flowMapModel";
import {
  nodeChunk,
  packNodes,
  type FlowMapReply,
  type FlowMapRequest,
} from "./flowMapWire";
import {
  nodeRadius,
  paintFrame,
  type DrawLink,
  type DrawNode,
} from "./graphDrawing";

/** A surface to draw full frames on, handed over as bitmaps. */
export interface FrameSurface {
  width: number;
  height: number;
  getContext(kind: "2d"): Context2D | null;
  transferToImageBitmap(): ImageBitmap;
}

/**
 * Answers one request; the last answer says so. A build is answered by its map and, for a large one, by its
 * layout's positions until it has settled or a newer build or state stops it (then with nothing).
 */
export type FlowMapAnswer = (
  reply: FlowMapReply | undefined,
  last: boolean,
) => void;

export interface FlowMapEngineHost {
  /** Runs `step` after the messages already waiting. */
  later(step: () => void): void;
  now(): number;
  /** Longest stretch of layout work between two chances for a message. */
  readonly sliceMs: number;
  /** Where full frames are drawn; without one the window draws them. */
  readonly surface?: FrameSurface;
}

export function createFlowMapEngine(
  host: FlowMapEngineHost,
): (request: FlowMapRequest, answer: FlowMapAnswer) => void {
  /** The wikilink targets of each note's text, taken as the text arrives; the text itself is not kept. */
  const linkTargets = new Map<string, readonly string[]>();
  let source = -1;
  let paths: readonly string[] = [];
  let entities: FlowEntity[] = [];
  let built:
    { readonly inputs: string; readonly map: FlowMapColumns } | undefined;
  /** Where each node of a large map last was: a new layout starts them there. */
  const known = new Map<string, { x: number; y: number }>();
  /** The build whose layout may run; an older one stops at its next slice. */
  let current = -1;
  /** Ends the request of the layout that runs, once a newer build or state stops it. */
  let stopLayout: (() => void) | undefined;
  const stop = () => {
    current = -1;
    stopLayout?.();
    stopLayout = undefined;
  };
  /** The large map being laid out, as it is drawn. */
  let drawn:
    | {
        readonly build: number;
        readonly nodes: readonly DrawNode[];
        readonly links: readonly DrawLink[];
        nodeSize: number;
        settled: boolean;
      }
    | undefined;

  /** Keeps where the nodes of the map laid out last are: the next layout starts them there. */
  const remember = () => {
    for (const node of drawn?.nodes ?? [])
      known.set(node.id, { x: node.x ?? 0, y: node.y ?? 0 });
  };

  const layOut = (
    answer: FlowMapAnswer,
    build: number,
    map: FlowMapColumns,
    start: Float64Array,
    forces: LayoutForces,
    nodeSize: number,
  ) => {
    const nodes: DrawNode[] = map.nodes.map((node, at) => ({
      node,
      id: node.id,
      radius: nodeRadius(node, nodeSize),
      x: start[2 * at]!,
      y: start[2 * at + 1]!,
    }));
    const { sources, targets, types, directed } = map.links;
    // The links' ends as the nodes themselves: the layout need not look them up by id.
    const links: DrawLink[] = Array.from(sources, (from, at) => ({
      source: nodes[from]!,
      target: nodes[targets[at]!]!,
      type: linkTypes[types[at]!]!,
      directed: directed[at] === 1,
    }));
    const simulation = createLayout(nodes, links, forces);
    drawn = { build, nodes, links, nodeSize, settled: false };
    stopLayout = () => answer(undefined, true);
    const run = { ticks: 0 };
    const step = () => {
      if (current !== build) return;
      const done = tickLayoutSlice(simulation, run, host.sliceMs, host.now);
      const positions = new Float64Array(nodes.length * 2);
      nodes.forEach((node, at) => {
        positions[2 * at] = node.x ?? 0;
        positions[2 * at + 1] = node.y ?? 0;
      });
      if (done) {
        if (drawn) drawn.settled = true;
        stopLayout = undefined;
      }
      answer({ kind: "positions", build, positions, done }, done);
      if (!done) host.later(step);
    };
    host.later(step);
  };

  // While the layout moves, a frame shows the nodes alone: a hundred thousand links cost a frame most of its
  // time (a second and more), and that time would hold the layout back; the settled frame draws them all.
  const draw = (
    request: Extract<FlowMapRequest, { kind: "draw" }>,
    answer: FlowMapAnswer,
  ) => {
    const { surface } = host;
    const context = surface?.getContext("2d");
    if (!surface || !context) {
      answer(
        {
          kind: "frame",
          build: request.build,
          frame: request.frame,
          unable: true,
        },
        true,
      );
      return;
    }
    // A frame of a map that is no longer laid out here: the window waits for the next map.
    if (drawn?.build !== request.build) {
      answer(
        { kind: "frame", build: request.build, frame: request.frame },
        true,
      );
      return;
    }
    const { view } = request;
    if (drawn.nodeSize !== view.settings.nodeSize) {
      drawn.nodeSize = view.settings.nodeSize;
      for (const node of drawn.nodes)
        node.radius = nodeRadius(node.node, drawn.nodeSize);
    }
    surface.width = Math.max(1, Math.round(view.width * view.ratio));
    surface.height = Math.max(1, Math.round(view.height * view.ratio));
    paintFrame(context, drawn.nodes, drawn.settled ? drawn.links : [], view);
    answer(
      {
        kind: "frame",
        build: request.build,
        frame: request.frame,
        bitmap: surface.transferToImageBitmap(),
      },
      true,
    );
  };

  const build = (
    request: Extract<FlowMapRequest, { kind: "build" }>,
    answer: FlowMapAnswer,
  ) => {
    stop();
    current = request.build;
    remember();
    drawn = undefined;
    const inputs = flowMapInputs(request.settings, request.activePath);
    if (built?.inputs !== inputs)
      built = {
        inputs,
        map: buildFlowColumns(
          {
            markdownFiles: paths.map((relativePath) => ({
              relativePath,
              linkTargets: linkTargets.get(relativePath) ?? [],
            })),
            entities,
          },
          request.settings,
          request.activePath,
        ),
      };
    const { map } = built;
    // The columns sent are handed over: the map kept here for the next build keeps its own.
    const links: FlowLinkColumns = {
      ...map.links,
      sources: map.links.sources.slice(),
      targets: map.links.targets.slice(),
      types: map.links.types.slice(),
      strengths: map.links.strengths.slice(),
      directed: map.links.directed.slice(),
    };
    for (let at = 0; at < map.nodes.length; at += nodeChunk)
      answer(
        {
          kind: "nodes",
          build: request.build,
          nodes: packNodes(map.nodes.slice(at, at + nodeChunk)),
        },
        false,
      );
    if (map.nodes.length <= smallGraphNodes) {
      answer({ kind: "graph", build: request.build, links }, true);
      return;
    }
    const positions = spiralPositions(
      map.nodes.map((node) => node.id),
      map.links.sources,
      map.links.targets,
      known,
      request.forces.linkDistance,
    );
    answer(
      {
        kind: "graph",
        build: request.build,
        links,
        positions: positions.slice(),
      },
      false,
    );
    layOut(
      answer,
      request.build,
      map,
      positions,
      request.forces,
      request.settings.nodeSize,
    );
  };

  return (request, answer) => {
    switch (request.kind) {
      case "draw":
        draw(request, answer);
        return;
      case "build":
        if (request.source === source) build(request, answer);
        else answer(undefined, true);
        return;
    }
    // The rest only change what the next build or frame reads.
    answer(undefined, true);
    switch (request.kind) {
      case "source": {
        if (request.source <= source) return;
        source = request.source;
        paths = request.paths;
        entities = [];
        built = undefined;
        stop();
        remember();
        drawn = undefined;
        const kept = new Set(paths);
        for (const path of linkTargets.keys())
          if (!kept.has(path)) linkTargets.delete(path);
        return;
      }
      case "texts":
        // Texts stand for their paths whatever state they came with: the window sends only what changed.
        // Each is scanned as it comes, while the window is still sending the rest.
        request.paths.forEach((path, at) =>
          linkTargets.set(path, noteLinkTargets(request.contents[at]!)),
        );
        return;
      case "entities":
        if (request.source !== source) return;
        for (const entity of request.entities) entities.push(entity);
        return;
      case "moved": {
        known.set(request.id, { x: request.x, y: request.y });
        const node = drawn?.nodes.find(
          (candidate) => candidate.id === request.id,
        );
        if (node) {
          node.x = node.fx = request.x;
          node.y = node.fy = request.y;
        }
        return;
      }
    }
  };
}
