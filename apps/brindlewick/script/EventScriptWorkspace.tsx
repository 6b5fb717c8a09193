// The event's script in place of the canvas: the visual builder over its vesket text, under the
// breadcrumbs of the event, each of which closes the workspace and shows its scope.
import { useMemo } from "react";
import { VesketVisualBuilder } from "../inspector/VesketVisualBuilder";
import type { ApplyVesket } from "../inspector/vesketTypes";
import { findEvent } from "../model/lookups";
import type { StoryProject } from "../model/project";
import { eventToVesket } from "../model/vesket/serialize";
import "./eventScriptWorkspace.css";

export interface ScriptBreadcrumb {
  readonly label: string;
  readonly onClick: () => void;
}

export interface EventScriptWorkspaceProps {
  readonly project: StoryProject;
  readonly eventId: string;
  readonly breadcrumb: readonly ScriptBreadcrumb[];
  readonly onApplyVesket: ApplyVesket;
}

export const SCRIPT_WORKSPACE_NOTE =
  "Escribe diálogo, dirección y decisiones. Las notas, imágenes y comportamiento se conservan fuera de este editor.";

export function EventScriptWorkspace({
  project,
  eventId,
  breadcrumb,
  onApplyVesket,
}: EventScriptWorkspaceProps) {
  const event = findEvent(project, eventId);
  const text = useMemo(
    () => (event ? eventToVesket(project, eventId) : ""),
    [project, eventId, event],
  );
  if (!event) return null;
  return (
    <div className="event-script-area">
      <section
        className="event-script-workspace event-script-visual-workspace"
        aria-label={`Event workspace for ${event.name}`}
      >
        <nav className="event-script-modebar" aria-label="Script path">
          <ol className="canvas-breadcrumb">
            {breadcrumb.map((crumb, index) => (
              <li key={`${index}:${crumb.label}`}>
                <button
                  className="breadcrumb-crumb"
                  type="button"
                  onClick={crumb.onClick}
                >
                  {crumb.label}
                </button>
              </li>
            ))}
            <li className="active" aria-current="page">
              <span className="breadcrumb-crumb">Visual Builder</span>
            </li>
          </ol>
        </nav>
        <header className="event-script-header">
          <div>
            <p className="eyebrow">{event.name}</p>
            <h2>Visual Builder</h2>
            <p>{SCRIPT_WORKSPACE_NOTE}</p>
          </div>
        </header>
        <VesketVisualBuilder
          source={text}
          onApply={(next) => onApplyVesket(eventId, next)}
        />
      </section>
    </div>
  );
}
