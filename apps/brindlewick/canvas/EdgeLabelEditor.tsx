/** The label editor of an entry or transition edge: opened by a double click on the edge, at that point. */
import { useEffect, useRef, useState } from "react";

export interface EdgeLabelDraft {
  readonly edgeId: string;
  readonly x: number;
  readonly y: number;
  readonly label: string;
}

export function EdgeLabelEditor({
  draft,
  onCommit,
  onClose,
}: {
  draft: EdgeLabelDraft;
  onCommit: (edgeId: string, label: string) => void;
  onClose: () => void;
}) {
  const [value, setValue] = useState(draft.label);
  const input = useRef<HTMLInputElement>(null);
  // Enter and a blur both end the edit; the first one wins, so one edit commits once.
  const done = useRef(false);
  useEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, []);
  const finish = (commit: boolean) => {
    if (done.current) return;
    done.current = true;
    const label = value.trim();
    if (commit && label !== draft.label.trim()) onCommit(draft.edgeId, label);
    onClose();
  };
  return (
    <form
      className="canvas-edge-label-editor nodrag nopan"
      aria-label="Edge label"
      style={{ position: "absolute", left: draft.x, top: draft.y }}
      onSubmit={(event) => {
        event.preventDefault();
        finish(true);
      }}
    >
      <input
        ref={input}
        aria-label="Edge label"
        placeholder="Edge label"
        value={value}
        onChange={(event) => setValue(event.target.value)}
        onBlur={() => finish(true)}
        onKeyDown={(event) => {
          if (event.key === "Escape") {
            event.preventDefault();
            finish(false);
          }
        }}
      />
    </form>
  );
}
