import { Fragment, useMemo } from "react";
import type { ReaderSite } from "../model/readerSite";
import { buildTimeline, timelineEra } from "../model/readerTimeline";

export function TimelinePage({
  site,
  navigate,
}: {
  site: ReaderSite;
  navigate(route: string): void;
}) {
  const items = useMemo(() => buildTimeline(site.entities), [site]);
  if (items.length === 0) {
    return (
      <article>
        <header className="page-title">
          <h1>Timeline</h1>
          <p>No dated entries yet.</p>
        </header>
        <p>
          Add a <code>date:</code> (or <code>start:</code> / <code>end:</code>)
          field to an entity's frontmatter to place it on the timeline.
        </p>
      </article>
    );
  }
  return (
    <article>
      <header className="page-title">
        <p className="kicker">Chronology</p>
        <h1>Timeline</h1>
        <p>Every dated entry of the universe, in canonical order.</p>
      </header>
      <ol className="timeline">
        {items.map((item, index) => {
          const era = timelineEra(items, index);
          return (
            <Fragment key={item.entity.id}>
              {era !== undefined && <li className="timeline-era">{era}</li>}
              <li className="timeline-item">
                <span className="timeline-date">{item.label}</span>
                <button
                  type="button"
                  onClick={() => navigate(item.entity.route)}
                >
                  {item.entity.name}
                </button>
                <span className="timeline-type">{item.entity.type}</span>
              </li>
            </Fragment>
          );
        })}
      </ol>
    </article>
  );
}
