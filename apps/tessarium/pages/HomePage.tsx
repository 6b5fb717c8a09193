import { useMemo, type CSSProperties } from "react";
import { useReaderImage } from "../app/readerImageCache";
import type { ReaderSite } from "../model/readerSite";
import { contentsGroups } from "../model/tableOfContents";

const coverGradient =
  "linear-gradient(90deg, rgba(3,18,29,.9), rgba(3,18,29,.2))";

export function HomePage({
  site,
  navigate,
}: {
  site: ReaderSite;
  navigate(route: string): void;
}) {
  const cover = useReaderImage(site.vaultPath, site.config.site?.coverImage);
  const groups = useMemo(() => contentsGroups(site), [site]);
  const first = site.entities[0];
  const coverStyle: CSSProperties | undefined =
    cover.status === "loaded"
      ? { backgroundImage: `${coverGradient}, url("${cover.url}")` }
      : undefined;
  return (
    <article className="home-page">
      <section className="cover" style={coverStyle}>
        <p className="kicker">The living archive</p>
        <h1>{site.title}</h1>
        <p>{site.description}</p>
        {first && (
          <button
            type="button"
            className="action"
            onClick={() => navigate(first.route)}
          >
            Begin reading
          </button>
        )}
      </section>
      <section className="intro">
        <p className="eyebrow">A world in reference</p>
        <h2>Every person, place, and story in one readable edition.</h2>
        <p>
          This Tessarium is generated from portable Markdown canon and editorial
          story scenes. Follow links, explore related entries, or search the
          archive.
        </p>
      </section>
      <section className="directory">
        <h2>Browse the archive</h2>
        <div className="type-list">
          {groups.map(({ type, entities: members }) => (
            <button
              key={type}
              type="button"
              onClick={() => navigate(members[0].route)}
            >
              <span>{type}</span>
              <strong>{members.length}</strong>
            </button>
          ))}
        </div>
      </section>
      {site.warnings.length > 0 && (
        <section className="warnings">
          <h2>Warnings</h2>
          <ul>
            {site.warnings.map((warning, index) => (
              <li key={index}>{warning}</li>
            ))}
          </ul>
        </section>
      )}
    </article>
  );
}
