import { useCallback, useMemo, useState } from "react";
import type { StoryProject } from "../model/project";
import { eventToVesket } from "../model/vesket/serialize";
import { VesketSourceEditor } from "./VesketSourceEditor";
import { VesketVisualBuilder } from "./VesketVisualBuilder";
import type { ApplyVesket } from "./vesketTypes";

export interface VesketEditorProps {
  readonly project: StoryProject;
  readonly eventId: string;
  readonly onApply: ApplyVesket;
}

export const SOURCE_FIRST_NOTICE =
  "Aplica o revierte los cambios de Source antes de volver al Visual Builder.";

/** The event's path as blocks or as text; an unapplied source draft keeps the writer in "Source". */
export function VesketEditor({ project, eventId, onApply }: VesketEditorProps) {
  const text = useMemo(
    () => eventToVesket(project, eventId),
    [project, eventId],
  );
  const [mode, setMode] = useState<"visual" | "source">("visual");
  const [sourceDirty, setSourceDirty] = useState(false);
  const [notice, setNotice] = useState<string | undefined>(undefined);
  const [shownEventId, setShownEventId] = useState(eventId);
  if (shownEventId !== eventId) {
    setShownEventId(eventId);
    setMode("visual");
    setSourceDirty(false);
    setNotice(undefined);
  }
  const onDirtyChange = useCallback(
    (dirty: boolean) => setSourceDirty(dirty),
    [],
  );
  const chooseVisual = () => {
    if (mode === "source" && sourceDirty) {
      setNotice(SOURCE_FIRST_NOTICE);
      return;
    }
    setNotice(undefined);
    setMode("visual");
  };
  return (
    <div className="vesket-editor">
      <div role="tablist" aria-label="Modo del editor VESKET">
        <button
          type="button"
          role="tab"
          aria-selected={mode === "visual"}
          onClick={chooseVisual}
        >
          Visual Builder
        </button>
        <button
          type="button"
          role="tab"
          aria-selected={mode === "source"}
          onClick={() => {
            setNotice(undefined);
            setMode("source");
          }}
        >
          Source
        </button>
      </div>
      {notice ? (
        <p className="vesket-editor-notice" role="status">
          {notice}
        </p>
      ) : null}
      {mode === "visual" ? (
        <VesketVisualBuilder
          source={text}
          onApply={(next) => onApply(eventId, next)}
        />
      ) : (
        <VesketSourceEditor
          serialized={text}
          eventId={eventId}
          onApply={onApply}
          onDirtyChange={onDirtyChange}
        />
      )}
    </div>
  );
}
