/** The one edge component of the story canvas: straight entry lines with chevrons, curves with route previews. */
import {
  BaseEdge,
  EdgeLabelRenderer,
  getBezierPath,
  getStraightPath,
  type EdgeProps,
} from "@xyflow/react";
import { memo, type CSSProperties } from "react";
import type { StoryCanvasEdge } from "../model/canvas/canvasGraphTypes";
import { edgeCurvature, entryChevrons } from "./edgeGeometry";

interface RoutePreview {
  readonly mode?: string;
  readonly conditions?: readonly string[];
  readonly consequences?: readonly string[];
  readonly conditionItems?: readonly { text: string }[];
  readonly consequenceItems?: readonly { text: string }[];
  readonly warningCount?: number;
}

type OpenPart = (part: "conditions" | "consequences") => void;

function strokeOf(
  data: Record<string, unknown> | undefined,
  style: CSSProperties | undefined,
): CSSProperties {
  if (data?.kind === "entry")
    return { ...style, stroke: "var(--bw-start)", strokeLinecap: "round" };
  const state = data?.inspectorState;
  if (typeof state === "string") {
    return {
      ...style,
      stroke: "var(--hm-accent)",
      strokeWidth: state === "expanded" ? 3 : 2.25,
      strokeLinecap: "round",
    };
  }
  return { ...style, strokeLinecap: "round" };
}

function StoryEdgeView(props: EdgeProps<StoryCanvasEdge>) {
  const {
    id,
    sourceX,
    sourceY,
    targetX,
    targetY,
    sourcePosition,
    targetPosition,
    markerEnd,
    style,
    data,
  } = props;
  const entry = data?.kind === "entry";
  const [path, labelX, labelY] = entry
    ? getStraightPath({ sourceX, sourceY, targetX, targetY })
    : getBezierPath({
        sourceX,
        sourceY,
        targetX,
        targetY,
        sourcePosition,
        targetPosition,
        curvature: edgeCurvature(data?.connectionPadding as number | undefined),
      });
  const logic = data?.canvasLayerMode === "logic";
  const route = data?.routeRole === "route";
  const className =
    data?.kind === "transition"
      ? logic && route
        ? "canvas-route-edge"
        : "canvas-flow-edge"
      : undefined;
  const preview = data?.routePreview as RoutePreview | undefined;
  const customLabel =
    typeof data?.customLabel === "string" && data.customLabel.trim() !== ""
      ? data.customLabel
      : (data?.label ?? "");
  const fallback = preview?.mode === "fallback";
  const hasCondition =
    fallback ||
    (preview?.conditions?.length ?? 0) > 0 ||
    (preview?.conditionItems?.length ?? 0) > 0;
  const showLabel = logic && (customLabel !== "" || hasCondition);
  const open = data?.onOpenLogicPart as OpenPart | undefined;
  const routeCount = typeof data?.routeCount === "number" ? data.routeCount : 1;
  const routeIndex = typeof data?.routeIndex === "number" ? data.routeIndex : 0;
  const conditionHead = fallback
    ? "ELSE"
    : routeCount > 1
      ? `${routeIndex + 1} · IF`
      : "IF";
  const conditionText =
    preview?.conditionItems?.[0]?.text ??
    (preview?.conditions ?? []).join(" · ");
  const effectText =
    preview?.consequenceItems?.[0]?.text ??
    (preview?.consequences ?? []).join(" · ");
  const hasEffects =
    (preview?.consequences?.length ?? 0) > 0 ||
    (preview?.consequenceItems?.length ?? 0) > 0;
  const warnings = preview?.warningCount ?? 0;
  const chip =
    (part: "conditions" | "consequences") => (event: React.MouseEvent) => {
      event.stopPropagation();
      open?.(part);
    };
  return (
    <>
      <BaseEdge
        id={id}
        path={path}
        markerEnd={markerEnd}
        style={strokeOf(data, style)}
        className={className}
      />
      {entry &&
        entryChevrons(sourceX, sourceY, targetX, targetY).map(
          (chevron, index) => (
            <polygon
              key={index}
              className="canvas-entry-chevron"
              points={chevron.points}
              fill="var(--bw-start)"
            />
          ),
        )}
      {showLabel && (
        <EdgeLabelRenderer>
          <div
            className="canvas-edge-label nodrag nopan"
            style={{
              position: "absolute",
              transform: `translate(-50%, -50%) translate(${labelX}px, ${labelY}px)`,
              pointerEvents: "all",
            }}
          >
            <div
              className={`canvas-edge-preview${warnings > 0 ? " warning" : ""}`}
            >
              {customLabel !== "" && <b>{customLabel}</b>}
              {hasCondition && (
                <button
                  type="button"
                  className="route-logic-chip condition"
                  onClick={chip("conditions")}
                >
                  {conditionHead} {fallback ? "" : conditionText}
                </button>
              )}
              {hasEffects && (
                <button
                  type="button"
                  className="route-logic-chip consequence"
                  onClick={chip("consequences")}
                >
                  THEN {effectText}
                </button>
              )}
              {warnings > 0 && (
                <span
                  className="route-logic-warning"
                  title={`${warnings} capability ${warnings === 1 ? "warning" : "warnings"}`}
                >
                  {warnings}
                </span>
              )}
            </div>
          </div>
        </EdgeLabelRenderer>
      )}
    </>
  );
}

/** Registered as edge type "editable". */
export const StoryEdge = memo(StoryEdgeView);
