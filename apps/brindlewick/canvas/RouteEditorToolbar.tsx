/** The toolbar under a selected output port of an event scope: where the exit leads. */
import { NodeToolbar, Position } from "@xyflow/react";
import { CONTROL, stopPointer, type RouteEditor } from "./nodeEditors";

export function RouteEditorToolbar({
  editor,
  visible,
}: {
  editor: RouteEditor;
  visible: boolean;
}) {
  return (
    <NodeToolbar isVisible={visible} position={Position.Bottom} offset={14}>
      <div
        className={`route-editor-toolbar ${CONTROL}`}
        onPointerDown={stopPointer}
      >
        <select
          className={CONTROL}
          aria-label="Route destination"
          value={editor.selectedTargetId ?? ""}
          onChange={(event) =>
            event.target.value && editor.onTargetChange(event.target.value)
          }
        >
          <option value="">Choose existing event…</option>
          {editor.targets.map((target) => (
            <option key={target.id} value={target.id}>
              {target.label}
            </option>
          ))}
        </select>
        <button
          type="button"
          className={CONTROL}
          onClick={editor.onCreateTarget}
        >
          New event
        </button>
        {editor.onDeleteEnd && (
          <button
            type="button"
            className={CONTROL}
            aria-label="Delete End"
            onClick={editor.onDeleteEnd}
          >
            ×
          </button>
        )}
      </div>
    </NodeToolbar>
  );
}
