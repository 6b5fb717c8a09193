import { PencilLine } from "lucide-react";
import type { ReaderEntity } from "../model/readerEntities";
import type { ReaderSite } from "../model/readerSite";
import { ReaderBody } from "./ReaderBody";
import { ReaderImage } from "./ReaderImage";

interface EntryPageProps {
  site: ReaderSite;
  entity: ReaderEntity;
  navigate(route: string): void;
  onSuggestCorrection?(entity: ReaderEntity): void;
}

export function EntryPage({
  site,
  entity,
  navigate,
  onSuggestCorrection,
}: EntryPageProps) {
  const backlinks = entity.backlinks
    .map((id) => site.entities.find((candidate) => candidate.id === id))
    .filter((found) => found !== undefined);
  const scenes = site.stories.flatMap((story) =>
    story.sequences.flatMap((sequence) =>
      sequence.events
        .filter((scene) => scene.canonRefs.includes(entity.id))
        .map((scene) => ({ scene, story })),
    ),
  );
  return (
    <div className="entry-layout">
      <article>
        {entity.presentation?.cover && (
          <ReaderImage
            path={entity.presentation.cover}
            vaultPath={site.vaultPath}
            alt={entity.name}
            className="entry-cover-image"
          />
        )}
        <div className="entry-heading-meta">
          <span className="chapter">{entity.type}</span>
          {onSuggestCorrection && (
            <button
              type="button"
              className="suggest-correction-button"
              onClick={() => onSuggestCorrection(entity)}
            >
              <PencilLine size={13} aria-hidden="true" /> Suggest correction
            </button>
          )}
        </div>
        <div className="entry-heading entry-title-row">
          {entity.presentation?.portrait && (
            <ReaderImage
              path={entity.presentation.portrait}
              vaultPath={site.vaultPath}
              alt={`${entity.name} portrait`}
              className="entry-portrait-image"
            />
          )}
          <h1>{entity.name}</h1>
        </div>
        {entity.tags.length > 0 && (
          <p className="tags">{entity.tags.join(" · ")}</p>
        )}
        <ReaderBody
          html={entity.html}
          vaultPath={site.vaultPath}
          navigate={navigate}
        />
      </article>
      <aside className="related">
        <section>
          <h2>Related entries</h2>
          {backlinks.length === 0 ? (
            <p>No published backlinks yet.</p>
          ) : (
            <ul>
              {backlinks.map((other) => (
                <li key={other.id}>
                  <button type="button" onClick={() => navigate(other.route)}>
                    {other.name}
                  </button>
                  <span>{other.type}</span>
                </li>
              ))}
            </ul>
          )}
        </section>
        <section>
          <h2>Appears in stories</h2>
          {scenes.length === 0 ? (
            <p>No published scenes reference this entry.</p>
          ) : (
            <ul>
              {scenes.map(({ scene, story }) => (
                <li key={scene.route}>
                  <button type="button" onClick={() => navigate(scene.route)}>
                    {scene.name}
                  </button>
                  <span>{story.name}</span>
                </li>
              ))}
            </ul>
          )}
        </section>
      </aside>
    </div>
  );
}
