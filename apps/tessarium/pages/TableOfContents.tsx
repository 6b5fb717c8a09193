import { useEffect, useMemo, useState } from "react";
import { hasMaps } from "../model/readerMaps";
import { mapsRoute } from "../model/readerRoutes";
import type { ReaderSite } from "../model/readerSite";
import {
  contentsEntryCount,
  contentsGroups,
  firstContentsEntries,
} from "../model/tableOfContents";

// More entries than a screen holds go in at first; the rest follow in slices, one per frame, so that opening a
// universe of thousands of entries paints its contents without waiting for every entry.
const firstEntries = 200;
const entriesPerSlice = 400;

function useEntryLimit(total: number, site: ReaderSite): number {
  const [limit, setLimit] = useState({ site, value: firstEntries });
  // A new site starts again from the first slice.
  const value = limit.site === site ? limit.value : firstEntries;
  useEffect(() => {
    if (value >= total) return;
    let timer = 0;
    const frame = requestAnimationFrame(() => {
      timer = window.setTimeout(
        () => setLimit({ site, value: value + entriesPerSlice }),
        0,
      );
    });
    return () => {
      cancelAnimationFrame(frame);
      window.clearTimeout(timer);
    };
  }, [site, value, total]);
  return value;
}

export function TableOfContents({
  site,
  route,
  navigate,
}: {
  site: ReaderSite;
  route: string;
  navigate(route: string): void;
}) {
  const groups = useMemo(() => contentsGroups(site), [site]);
  const total = useMemo(() => contentsEntryCount(groups), [groups]);
  const limit = useEntryLimit(total, site);
  const complete = limit >= total;
  const shown = complete ? groups : firstContentsEntries(groups, limit);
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
    <aside className="toc" aria-label="Table of contents" aria-busy={!complete}>
      <div className="toc-title">Table of Contents</div>
      {shown.map((group) => (
        <section key={`type:${group.type}`}>
          <h2>{group.type}</h2>
          <ul>
            {group.entities.map((entity) =>
              entry(entity.id, entity.name, entity.route),
            )}
          </ul>
        </section>
      ))}
      {complete && site.stories.length > 0 && (
        <section>
          <h2>Stories</h2>
          <ul>
            {site.stories.map((story) =>
              entry(story.id, story.name, story.route),
            )}
          </ul>
        </section>
      )}
      {complete && hasMaps(site) && (
        <section>
          <h2>Maps</h2>
          <ul>{entry("atlas", "Atlas", mapsRoute)}</ul>
        </section>
      )}
    </aside>
  );
}
