import { BookOpen } from "lucide-react";
import type { ReaderEntity } from "../model/readerEntities";
import {
  graphRoute,
  homeRoute,
  mapsRoute,
  storyListRoute,
  timelineRoute,
} from "../model/readerRoutes";
import type { ReaderSite } from "../model/readerSite";
import { AtlasPage } from "./AtlasPage";
import { EntryPage } from "./EntryPage";
import { GraphPage } from "./GraphPage";
import { HomePage } from "./HomePage";
import { ScenePage, StoryListPage, StoryPage } from "./StoryPages";
import { TableOfContents } from "./TableOfContents";
import { TimelinePage } from "./TimelinePage";

export interface ReaderPagesProps {
  site: ReaderSite;
  mode: "web" | "book";
  route: string;
  navigate(route: string): void;
  refresh(): void;
  onSuggestCorrection?(entity: ReaderEntity): void;
}

function BookPlaceholder() {
  return (
    <section className="book-coming-soon">
      <BookOpen size={40} aria-hidden="true" />
      <p className="kicker">Book mode</p>
      <h1>Coming soon</h1>
      <p>
        A paginated, chapter-by-chapter edition of your universe is on its way.
        Until then, the Web mode remains the full reading experience.
      </p>
    </section>
  );
}

function routedPage({
  site,
  route,
  navigate,
  refresh,
  onSuggestCorrection,
}: ReaderPagesProps) {
  if (route === homeRoute) return <HomePage site={site} navigate={navigate} />;
  if (route === storyListRoute)
    return <StoryListPage site={site} navigate={navigate} />;
  if (route === graphRoute)
    return <GraphPage site={site} navigate={navigate} />;
  if (route === timelineRoute)
    return <TimelinePage site={site} navigate={navigate} />;
  if (route === mapsRoute) return <AtlasPage site={site} navigate={navigate} />;
  const entity = site.entities.find((candidate) => candidate.route === route);
  if (entity)
    return (
      <EntryPage
        key={entity.id}
        site={site}
        entity={entity}
        navigate={navigate}
        onSuggestCorrection={onSuggestCorrection}
      />
    );
  const story = site.stories.find((candidate) => candidate.route === route);
  if (story) return <StoryPage story={story} navigate={navigate} />;
  for (const owner of site.stories) {
    for (const sequence of owner.sequences) {
      const scene = sequence.events.find(
        (candidate) => candidate.route === route,
      );
      if (scene)
        return (
          <ScenePage
            site={site}
            story={owner}
            scene={scene}
            navigate={navigate}
          />
        );
    }
  }
  return (
    <article className="page-title not-found">
      <h1>Not found</h1>
      <p>This page is not part of the published Tessarium.</p>
      <button type="button" className="primary-action" onClick={refresh}>
        Reload universe
      </button>
    </article>
  );
}

export function ReaderPages(props: ReaderPagesProps) {
  if (props.mode === "book") return <BookPlaceholder />;
  const fullBleed = props.route === graphRoute || props.route === mapsRoute;
  return (
    <div className={fullBleed ? "reader-shell full-bleed" : "reader-shell"}>
      {!fullBleed && (
        <TableOfContents
          site={props.site}
          route={props.route}
          navigate={props.navigate}
        />
      )}
      <main className="reader-main">{routedPage(props)}</main>
    </div>
  );
}
