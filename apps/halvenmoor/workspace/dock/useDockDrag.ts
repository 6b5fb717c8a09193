// Pointer gestures on dock tabs: pending under 4 px, then active with a computed drop target.
import {
  useCallback,
  useEffect,
  useRef,
  useState,
  type PointerEvent as ReactPointerEvent,
} from "react";
import {
  isMoveAllowed,
  type DockLayout,
  type DockMove,
  type DropPosition,
} from "../model/dockLayout";
import {
  DRAG_THRESHOLD_PX,
  dropPosition,
  groupUnderPointer,
  type GroupBox,
} from "./dropTarget";

interface PendingDrag {
  readonly tabId: string;
  readonly sourceGroupId: string;
  readonly title: string;
  readonly pointerId: number;
  readonly startX: number;
  readonly startY: number;
}

export interface ActiveDrag {
  readonly tabId: string;
  readonly title: string;
  readonly x: number;
  readonly y: number;
  readonly target: {
    readonly groupId: string;
    readonly position: DropPosition;
    readonly targetTabId?: string;
  } | null;
}

const noDragSelector =
  "button, input, textarea, select, a, [data-dock-no-drag='true']";

export function useDockDrag(
  layout: DockLayout,
  container: React.RefObject<HTMLElement | null>,
  onMove: (move: DockMove) => void,
) {
  const pending = useRef<PendingDrag | null>(null);
  const [drag, setDrag] = useState<ActiveDrag | null>(null);
  const layoutRef = useRef(layout);
  layoutRef.current = layout;
  const onMoveRef = useRef(onMove);
  onMoveRef.current = onMove;
  const dragRef = useRef<ActiveDrag | null>(null);

  const update = useCallback((next: ActiveDrag | null) => {
    dragRef.current = next;
    setDrag(next);
  }, []);

  const startDrag = useCallback(
    (
      event: ReactPointerEvent,
      tabId: string,
      sourceGroupId: string,
      title: string,
    ) => {
      if (event.button !== 0) return;
      if ((event.target as HTMLElement).closest(noDragSelector)) return;
      pending.current = {
        tabId,
        sourceGroupId,
        title,
        pointerId: event.pointerId,
        startX: event.clientX,
        startY: event.clientY,
      };
    },
    [],
  );

  useEffect(() => {
    const computeTarget = (
      x: number,
      y: number,
      start: PendingDrag,
    ): ActiveDrag["target"] => {
      const root = container.current;
      if (!root) return null;
      const boxes: GroupBox[] = [
        ...root.querySelectorAll<HTMLElement>("[data-dock-group-id]"),
      ].map((element) => {
        const rect = element.getBoundingClientRect();
        return {
          groupId: element.dataset.dockGroupId as string,
          left: rect.left,
          top: rect.top,
          width: rect.width,
          height: rect.height,
        };
      });
      const box = groupUnderPointer(boxes, x, y);
      if (!box || box.width === 0 || box.height === 0) return null;
      const position = dropPosition(
        (x - box.left) / box.width,
        (y - box.top) / box.height,
      );
      let targetTabId: string | undefined;
      if (position === "center") {
        const under = document
          .elementsFromPoint(x, y)
          .find(
            (element) =>
              element instanceof HTMLElement && element.dataset.dockTabId,
          );
        const tabElement = under as HTMLElement | undefined;
        if (
          tabElement &&
          tabElement
            .closest("[data-dock-group-id]")
            ?.getAttribute("data-dock-group-id") === box.groupId
        ) {
          targetTabId = tabElement.dataset.dockTabId;
        }
      }
      const move: DockMove = {
        tabId: start.tabId,
        sourceGroupId: start.sourceGroupId,
        targetGroupId: box.groupId,
        position,
        targetTabId,
      };
      return isMoveAllowed(layoutRef.current, move)
        ? { groupId: box.groupId, position, targetTabId }
        : null;
    };
    const onPointerMove = (event: PointerEvent) => {
      const start = pending.current;
      if (!start || event.pointerId !== start.pointerId) return;
      const moved =
        Math.hypot(
          event.clientX - start.startX,
          event.clientY - start.startY,
        ) >= DRAG_THRESHOLD_PX;
      if (!dragRef.current && !moved) return;
      update({
        tabId: start.tabId,
        title: start.title,
        x: event.clientX,
        y: event.clientY,
        target: computeTarget(event.clientX, event.clientY, start),
      });
    };
    const onPointerUp = (event: PointerEvent) => {
      const start = pending.current;
      if (!start || event.pointerId !== start.pointerId) return;
      pending.current = null;
      const active = dragRef.current;
      update(null);
      if (active?.target) {
        onMoveRef.current({
          tabId: start.tabId,
          sourceGroupId: start.sourceGroupId,
          targetGroupId: active.target.groupId,
          position: active.target.position,
          targetTabId: active.target.targetTabId,
        });
      }
    };
    const cancel = () => {
      pending.current = null;
      update(null);
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape" && pending.current) cancel();
    };
    window.addEventListener("pointermove", onPointerMove);
    window.addEventListener("pointerup", onPointerUp);
    window.addEventListener("pointercancel", cancel);
    window.addEventListener("keydown", onKeyDown);
    return () => {
      window.removeEventListener("pointermove", onPointerMove);
      window.removeEventListener("pointerup", onPointerUp);
      window.removeEventListener("pointercancel", cancel);
      window.removeEventListener("keydown", onKeyDown);
    };
  }, [container, update]);

  return { drag, startDrag };
}
