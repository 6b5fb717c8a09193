import type { ReaderSite } from "../model/readerSite";
import type { ReaderScene, ReaderStory } from "../model/readerStories";
import { ReaderBody } from "./ReaderBody";
import { ReaderImage } from "./ReaderImage";

type Navigate = (route: string) => void;

export function StoryListPage({
  site,
  navigate,
}: {
  site: ReaderSite;
  navigate: Navigate;
}) {
  return (
    <article>
      <header className="page-title">
        <p className="kicker">Narrative archive</p>
        <h1>Stories</h1>
        <p>
          Editorial scenes and their canon relationships, without
          interactive-game logic.
        </p>
      </header>
      {site.stories.length === 0 ? (
        <p>No published stories yet.</p>
      ) : (
        <div className="story-list">
          {site.stories.map((story) => (
            <article key={story.id}>
              <h2>
                <button type="button" onClick={() => navigate(story.route)}>
                  {story.name}
                </button>
              </h2>
              <p>
                {story.sequences.reduce(
                  (count, sequence) => count + sequence.events.length,
                  0,
                )}{" "}
                published scenes
              </p>
            </article>
          ))}
        </div>
      )}
    </article>
  );
}

export function StoryPage({
  story,
  navigate,
}: {
  story: ReaderStory;
  navigate: Navigate;
}) {
  return (
    <article>
      <header className="page-title">
        <p className="kicker">Story</p>
        <h1>{story.name}</h1>
      </header>
      {story.sequences.map((sequence) => (
        <section key={sequence.id} className="sequence">
          <h2>{sequence.name}</h2>
          <ol>
            {sequence.events.map((scene) => (
              <li key={scene.id}>
                <button type="button" onClick={() => navigate(scene.route)}>
                  {scene.name}
                </button>
                {scene.description && <p>{scene.description}</p>}
              </li>
            ))}
          </ol>
        </section>
      ))}
    </article>
  );
}

export function ScenePage({
  site,
  story,
  scene,
  navigate,
}: {
  site: ReaderSite;
  story: ReaderStory;
  scene: ReaderScene;
  navigate: Navigate;
}) {
  const gallery = (scene.images ?? []).filter(
    (path) => path !== scene.coverImage,
  );
  const references = scene.canonRefs
    .map((id) => site.entities.find((entity) => entity.id === id))
    .filter((found) => found !== undefined);
  return (
    <div className="entry-layout">
      <article>
        {scene.coverImage && (
          <ReaderImage
            path={scene.coverImage}
            vaultPath={site.vaultPath}
            alt={scene.name}
            className="event-cover-image"
          />
        )}
        {gallery.length > 0 && (
          <section className="event-image-gallery" aria-label="Scene images">
            {gallery.map((path) => (
              <ReaderImage
                key={path}
                path={path}
                vaultPath={site.vaultPath}
                alt={scene.name}
                className="event-scene-image"
              />
            ))}
          </section>
        )}
        <p className="chapter">{story.name}</p>
        <div className="entry-heading">
          <h1>{scene.name}</h1>
        </div>
        {scene.description && <p className="tags">{scene.description}</p>}
        {scene.html && (
          <ReaderBody
            html={scene.html}
            vaultPath={site.vaultPath}
            navigate={navigate}
          />
        )}
      </article>
      <aside className="related">
        <section>
          <h2>Canon references</h2>
          {references.length === 0 ? (
            <p>No canon references in this scene.</p>
          ) : (
            <ul>
              {references.map((entity) => (
                <li key={entity.id}>
                  <button type="button" onClick={() => navigate(entity.route)}>
                    {entity.name}
                  </button>
                  <span>{entity.type}</span>
                </li>
              ))}
            </ul>
          )}
        </section>
      </aside>
    </div>
  );
}
