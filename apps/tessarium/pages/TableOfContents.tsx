import { orderedEntityTypes } from "../model/entityTypeOrder";
import { hasMaps } from "../model/readerMaps";
import { mapsRoute } from "../model/readerRoutes";
import type { ReaderSite } from "../model/readerSite";

export function TableOfContents({
  site,
  route,
  navigate,
}: {
  site: ReaderSite;
  route: string;
  navigate(route: string): void;
}) {
  const entry = (key: string, label: string, target: string) => (
    <li key={key}>
      <button
        type="button"
        className={route === target ? "active" : undefined}
        onClick={() => navigate(target)}
      >
        {label}
      </button>
    </li>
  );
  return (
    <aside className="toc" aria-label="Table of contents">
      <div className="toc-title">Table of Contents</div>
      {orderedEntityTypes(site).map((type) => (
        <section key={`type:${type}`}>
          <h2>{type}</h2>
          <ul>
            {site.entities
              .filter((entity) => entity.type === type)
              .map((entity) => entry(entity.id, entity.name, entity.route))}
          </ul>
        </section>
      ))}
      {site.stories.length > 0 && (
        <section>
          <h2>Stories</h2>
          <ul>
            {site.stories.map((story) =>
              entry(story.id, story.name, story.route),
            )}
          </ul>
        </section>
      )}
      {hasMaps(site) && (
        <section>
          <h2>Maps</h2>
          <ul>{entry("atlas", "Atlas", mapsRoute)}</ul>
        </section>
      )}
    </aside>
  );
}
