import { useEffect, useMemo, useRef, useState } from "react";
import { parseVesket } from "../model/vesket/parse";
import { highlightVesketLine } from "./highlightVesketLine";
import type { ApplyVesket, VesketApplyAnswer } from "./vesketTypes";

export interface VesketSourceEditorProps {
  readonly serialized: string;
  readonly eventId: string;
  readonly onApply: ApplyVesket;
  readonly onDirtyChange?: (dirty: boolean) => void;
}

/** The event's vesket text with a draft that is applied or reverted as a whole. */
export function VesketSourceEditor({
  serialized,
  eventId,
  onApply,
  onDirtyChange,
}: VesketSourceEditorProps) {
  const [draft, setDraft] = useState<string | undefined>(undefined);
  const [result, setResult] = useState<VesketApplyAnswer | undefined>(
    undefined,
  );
  const [shownEventId, setShownEventId] = useState(eventId);
  const backdrop = useRef<HTMLPreElement>(null);

  if (shownEventId !== eventId) {
    setShownEventId(eventId);
    setDraft(undefined);
    setResult(undefined);
  }
  // The draft is dropped once the canvas's text has caught up with it.
  if (draft !== undefined && draft === serialized) setDraft(undefined);

  const text = draft ?? serialized;
  const dirty = draft !== undefined && draft !== serialized;
  const parseErrors = useMemo(() => parseVesket(text).errors, [text]);
  const shownErrors =
    parseErrors.length > 0 ? parseErrors : (result?.errors ?? []);

  useEffect(() => {
    onDirtyChange?.(dirty);
  }, [dirty, onDirtyChange]);

  const apply = async () => {
    if (draft === undefined) return;
    const applied = draft;
    const answer = await onApply(eventId, applied);
    setResult(answer);
    // Text typed while the answer was on its way is a new draft: keep it.
    if (answer.errors.length === 0)
      setDraft((current) => (current === applied ? undefined : current));
  };

  return (
    <div className="vesket-source-editor">
      <div className="vesket-source-toolbar">
        <span className={dirty ? "vesket-status dirty" : "vesket-status"}>
          {dirty ? "Cambios sin aplicar" : "Sincronizado con el canvas"}
        </span>
        {dirty ? (
          <button
            type="button"
            onClick={() => {
              setDraft(undefined);
              setResult(undefined);
            }}
          >
            Revert
          </button>
        ) : null}
        {dirty ? (
          <button
            type="button"
            className="primary"
            disabled={parseErrors.length > 0}
            onClick={() => void apply()}
          >
            Apply
          </button>
        ) : null}
      </div>
      <div className="vesket-source-surface">
        <pre
          className="vesket-source-backdrop"
          aria-hidden="true"
          ref={backdrop}
        >
          {text.split("\n").map(highlightVesketLine)}
        </pre>
        <textarea
          aria-label="Path script"
          value={text}
          wrap="off"
          spellCheck={false}
          onScroll={(event) => {
            if (!backdrop.current) return;
            backdrop.current.scrollTop = event.currentTarget.scrollTop;
            backdrop.current.scrollLeft = event.currentTarget.scrollLeft;
          }}
          onChange={(event) => {
            setDraft(event.target.value);
            setResult(undefined);
          }}
        />
      </div>
      {shownErrors.length > 0 ? (
        <ul className="vesket-errors" role="alert">
          {shownErrors.map((error, index) => (
            <li key={index}>{`L${error.line} ${error.message}`}</li>
          ))}
        </ul>
      ) : result && result.warnings.length > 0 ? (
        <ul className="vesket-warnings">
          {result.warnings.map((warning, index) => (
            <li key={index}>{warning}</li>
          ))}
        </ul>
      ) : null}
    </div>
  );
}
