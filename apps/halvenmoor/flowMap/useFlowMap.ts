// The Flow Map as the view draws it, built and (when large) laid out by the map's worker. The universe goes to
// the worker in chunks small enough to leave the window its frames, and later only the notes whose text
// changed; a new universe or a closed map ends the worker and whatever it was still doing.
import { useEffect, useRef, useState } from "react";
import type { GraphSettings } from "../model/notesSettings";
import type { VaultIndex } from "../model/vaultIndex";
import type { LayoutForces } from "../../suite/web/ui/forceGraph/forceLayout";
import { startWorker } from "../../suite/web/workers/workerLink";
import { createFlowMapEngine } from "./flowMapEngine";
import {
  flowMapInputs,
  isMapNote,
  type FlowEntity,
  type FlowLinkColumns,
  type FlowNode,
} from "./flowMapModel";
import {
  nodeAssembly,
  type FlowMapReply,
  type FlowMapRequest,
} from "./flowMapWire";
import type { FrameView } from "./graphDrawing";

/** Positions of a large map's layout as the worker reports them, and its full frames. */
export interface LayoutFeed {
  /** x0, y0, x1, y1 ... where the layout starts. */
  readonly start: Float64Array;
  /** Hears every later report (the latest one at once, if any came before). */
  listen(
    listener: (positions: Float64Array, done: boolean) => void,
  ): () => void;
  /** A node the user drags: it stays there, and the next layout starts it there. */
  moved(id: string, x: number, y: number): void;
  /**
   * A full frame of the layout as it is now, drawn off the window's thread; no bitmap when the map was
   * replaced meanwhile, and `unable` where no frame can be drawn there (the view then draws its own).
   */
  draw(view: FrameView): Promise<{ bitmap?: ImageBitmap; unable?: true }>;
}

export interface FlowGraph {
  readonly nodes: readonly FlowNode[];
  readonly links: FlowLinkColumns;
  /** Present for a map too large to lay out in the window. */
  readonly layout?: LayoutFeed;
}

interface Channel {
  send(request: FlowMapRequest): void;
  close(): void;
}

/** Most text per message, and longest stretch of sending between two frames. */
const chunkChars = 1 << 18;
const chunkEntities = 300;
const sendSliceMs = 8;

function workerChannel(
  onReply: (reply: FlowMapReply) => void,
  onFailure: () => void,
): Channel | undefined {
  if (typeof Worker === "undefined") return undefined;
  // A classic worker: the desktop web view does not start module workers from the application's scheme.
  const link = startWorker(
    () => new Worker(new URL("./flowMapWorker.ts", import.meta.url)),
  );
  if (!link) return undefined;
  let ended = false;
  const answering = {
    onAnswer: (reply: unknown) => {
      if (reply) onReply(reply as FlowMapReply);
    },
    // A worker that fails a request or stops hands its work to the window, once.
    onError: () => {
      if (ended) return;
      ended = true;
      onFailure();
    },
  };
  return {
    send: (request) => link.send(request, [], answering),
    close: () => {
      ended = true;
      link.close();
    },
  };
}

function windowChannel(onReply: (reply: FlowMapReply) => void): Channel {
  let closed = false;
  const soon = (run: () => void) =>
    setTimeout(() => {
      if (!closed) run();
    }, 0);
  const receive = createFlowMapEngine({
    later: soon,
    now: () => performance.now(),
    sliceMs: 12,
  });
  return {
    send: (request) =>
      soon(() =>
        receive(request, (reply) => {
          if (reply) soon(() => onReply(reply));
        }),
      ),
    close: () => {
      closed = true;
    },
  };
}

type FrameReply = Extract<FlowMapReply, { kind: "frame" }>;

function createFeed(build: number, start: Float64Array, channel: Channel) {
  const listeners = new Set<(positions: Float64Array, done: boolean) => void>();
  let latest: { positions: Float64Array; done: boolean } | undefined;
  const frames = new Map<number, (reply: FrameReply) => void>();
  let frame = 0;
  const feed: LayoutFeed = {
    start,
    listen(listener) {
      listeners.add(listener);
      if (latest) listener(latest.positions, latest.done);
      return () => listeners.delete(listener);
    },
    moved: (id, x, y) => channel.send({ kind: "moved", id, x, y }),
    draw: (view) =>
      new Promise((answer) => {
        frame += 1;
        frames.set(frame, answer);
        channel.send({ kind: "draw", build, frame, view });
      }),
  };
  const push = (positions: Float64Array, done: boolean) => {
    latest = { positions, done };
    for (const listener of listeners) listener(positions, done);
  };
  const framed = (reply: FrameReply) => {
    const answer = frames.get(reply.frame);
    frames.delete(reply.frame);
    if (answer) answer(reply);
    else reply.bitmap?.close();
  };
  return { feed, push, framed };
}

const slimEntity = (entity: FlowEntity): FlowEntity => ({
  id: entity.id,
  name: entity.name,
  type: entity.type,
  tags: entity.tags,
  aliases: entity.aliases,
  path: entity.path,
  ...(entity.parentId === undefined ? {} : { parentId: entity.parentId }),
});

export function useFlowMap(
  index: VaultIndex,
  settings: GraphSettings,
  activePath: string | null,
): FlowGraph | null {
  const [graph, setGraph] = useState<FlowGraph | null>(null);
  const [channel, setChannel] = useState<{
    readonly send: Channel["send"];
    /** The texts the worker holds, by path. */
    readonly sent: Map<string, string>;
  } | null>(null);
  const [ready, setReady] = useState(-1);
  const [inWindow, setInWindow] = useState(false);
  const source = useRef(0);
  const build = useRef(0);

  useEffect(() => {
    let feed: (ReturnType<typeof createFeed> & { build: number }) | undefined;
    let opened: Channel | undefined;
    const arriving = nodeAssembly();
    const onReply = (reply: FlowMapReply) => {
      if (!opened) return;
      if (reply.kind === "frame") {
        // A frame of the map on show goes to its view; one of a replaced map is dropped with its bitmap.
        if (reply.build === feed?.build) feed.framed(reply);
        else reply.bitmap?.close();
        return;
      }
      if (reply.build !== build.current) return;
      if (reply.kind === "nodes") {
        arriving.add(reply);
        return;
      }
      if (reply.kind === "positions") {
        feed?.push(reply.positions, reply.done);
        return;
      }
      feed = reply.positions
        ? {
            build: reply.build,
            ...createFeed(reply.build, reply.positions, opened),
          }
        : undefined;
      const layout = feed?.feed;
      setGraph({
        nodes: arriving.take(reply.build),
        links: reply.links,
        ...(layout ? { layout } : {}),
      });
    };
    setGraph(null);
    setReady(-1);
    setChannel(null);
    // The worker starts after the panel's first frame: started in the opening click's task, it holds that frame.
    let timer: ReturnType<typeof setTimeout> | undefined;
    const frame = requestAnimationFrame(() => {
      timer = setTimeout(() => {
        opened =
          (inWindow
            ? undefined
            : workerChannel(onReply, () => setInWindow(true))) ??
          windowChannel(onReply);
        setChannel({ send: opened.send, sent: new Map() });
      }, 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
      opened?.close();
    };
  }, [index.rootPath, inWindow]);

  useEffect(() => {
    if (!channel) return;
    const id = ++source.current;
    const files = index.markdownFiles;
    channel.send({
      kind: "source",
      source: id,
      paths: files.map((file) => file.relativePath),
    });
    const kept = new Set(files.map((file) => file.relativePath));
    for (const path of channel.sent.keys())
      if (!kept.has(path)) channel.sent.delete(path);
    const changed = files.filter(
      (file) =>
        isMapNote(file.relativePath) &&
        channel.sent.get(file.relativePath) !== file.content,
    );
    const entities = index.entities;
    let textAt = 0;
    let entityAt = 0;
    // A message to ourselves gives way to frames and input without the delay a chain of timers builds up.
    const turns = new MessageChannel();
    let stopped = false;
    const sendSome = () => {
      const started = performance.now();
      while (performance.now() - started < sendSliceMs) {
        if (textAt < changed.length) {
          const paths: string[] = [];
          const contents: string[] = [];
          for (let size = 0; textAt < changed.length && size < chunkChars;) {
            const file = changed[textAt++]!;
            paths.push(file.relativePath);
            contents.push(file.content);
            channel.sent.set(file.relativePath, file.content);
            size += file.content.length;
          }
          channel.send({ kind: "texts", source: id, paths, contents });
        } else if (entityAt < entities.length) {
          const next = entities
            .slice(entityAt, entityAt + chunkEntities)
            .map(slimEntity);
          entityAt += next.length;
          channel.send({ kind: "entities", source: id, entities: next });
        } else {
          setReady(id);
          return;
        }
      }
      turns.port2.postMessage(null);
    };
    sendSome();
    turns.port1.onmessage = () => {
      if (!stopped) sendSome();
    };
    return () => {
      stopped = true;
      turns.port1.close();
    };
  }, [channel, index]);

  const inputs = flowMapInputs(settings, activePath);
  const forces: LayoutForces = {
    linkDistance: settings.linkDistance,
    linkForce: settings.linkForce,
    repelForce: settings.repelForce,
    centerForce: settings.centerForce,
  };
  const forcesKey = JSON.stringify(forces);
  const latest = useRef({ settings, activePath, forces });
  latest.current = { settings, activePath, forces };
  useEffect(() => {
    if (!channel || ready < 0) return;
    build.current += 1;
    channel.send({
      kind: "build",
      build: build.current,
      source: ready,
      ...latest.current,
    });
  }, [channel, ready, inputs, forcesKey]);

  return graph;
}
