import { CalendarRange } from "lucide-react";
import { coverImageOf } from "../model/assetUrls";
import { eventPreviewOf } from "../model/inspectorDock";
import type { StoryProject } from "../model/project";

/** A card that says at a glance which event this is: cover, name, kind, branch and how much it holds. */
export function EventTabPreview({
  project,
  eventId,
  compact = false,
}: {
  readonly project: StoryProject;
  readonly eventId: string;
  readonly compact?: boolean;
}) {
  const preview = eventPreviewOf(project, eventId);
  const event = project.events.find((candidate) => candidate.id === eventId);
  if (!preview || !event) return null;
  const cover = coverImageOf(project, event);
  return (
    <article
      className={`event-inspector-tab-preview${compact ? " compact" : ""}`}
    >
      <div className="event-preview-cover">
        {cover?.url ? (
          <img src={cover.url} alt={cover.name} />
        ) : (
          <CalendarRange size={22} aria-hidden="true" />
        )}
      </div>
      <div className="event-preview-body">
        <strong>{preview.name}</strong>
        {compact ? null : <p>{preview.description || "No description yet."}</p>}
        <div className="inspector-tags">
          <span title="Event type">{preview.category}</span>
          <span title="Branch">{preview.branch}</span>
        </div>
        {compact ? null : (
          <dl className="event-preview-counts">
            <div>
              <dt>Decisions</dt>
              <dd>{preview.decisions}</dd>
            </div>
            <div>
              <dt>Outcomes</dt>
              <dd>{preview.outcomes}</dd>
            </div>
            <div>
              <dt>Dialogue</dt>
              <dd>{preview.dialogueElements}</dd>
            </div>
          </dl>
        )}
      </div>
    </article>
  );
}
