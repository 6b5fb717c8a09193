/** The validation button of the canvas controls and its popup of findings with locate and fix actions. */
import { useEffect, useRef, useState } from "react";
import type { StoryFinding } from "../model/storyFinding";
import {
  findingFixLabel,
  findingsState,
  findingsSummary,
  totalFindings,
} from "./findingsModel";

export interface FindingsControlProps {
  readonly findings: readonly StoryFinding[];
  readonly onLocateFinding: (finding: StoryFinding) => void;
  readonly onFixFinding: (finding: StoryFinding) => void;
}

export function FindingsControl({
  findings,
  onLocateFinding,
  onFixFinding,
}: FindingsControlProps) {
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return undefined;
    const press = (event: PointerEvent) => {
      if (!box.current?.contains(event.target as Node)) setOpen(false);
    };
    const key = (event: KeyboardEvent) => {
      if (event.key === "Escape") setOpen(false);
    };
    window.addEventListener("pointerdown", press, true);
    window.addEventListener("keydown", key);
    return () => {
      window.removeEventListener("pointerdown", press, true);
      window.removeEventListener("keydown", key);
    };
  }, [open]);
  const summary = findingsSummary(findings);
  return (
    <div className="canvas-findings-anchor" ref={box}>
      <button
        type="button"
        className={`canvas-findings-button ${findingsState(findings)}${open ? " active" : ""}`}
        title={summary}
        aria-label={`Validation status: ${summary}, ${totalFindings(findings.length)}`}
        onClick={() => setOpen((value) => !value)}
      >
        {findings.length}
      </button>
      {open && (
        <div
          className="canvas-findings-popup"
          role="dialog"
          aria-label="Validation findings"
        >
          <strong>{summary}</strong>
          <span>{totalFindings(findings.length)}</span>
          {findings.length === 0 ? (
            <p>Story graph is clean.</p>
          ) : (
            <ul>
              {findings.map((finding, index) => {
                const fix = findingFixLabel(finding);
                return (
                  <li
                    key={`${finding.code}-${finding.id ?? ""}-${finding.ref ?? ""}-${index}`}
                    className={`finding ${finding.severity}`}
                  >
                    <code>{finding.code}</code> {finding.message}
                    {fix && (
                      <span className="finding-actions">
                        <button
                          type="button"
                          onClick={() => onLocateFinding(finding)}
                        >
                          Locate
                        </button>
                        <button
                          type="button"
                          onClick={() => onFixFinding(finding)}
                        >
                          {fix}
                        </button>
                      </span>
                    )}
                  </li>
                );
              })}
            </ul>
          )}
        </div>
      )}
    </div>
  );
}
