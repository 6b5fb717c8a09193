import { useMemo, useState } from "react";
import { useReaderImage } from "../app/readerImageCache";
import { isDesktopApp } from "../../suite/web/ui/platform";
import { resolveAssetPath } from "../model/assetPaths";
import { collectMaps, type ReaderMap } from "../model/readerMaps";
import type { ReaderSite } from "../model/readerSite";

function MapStage({
  site,
  map,
  navigate,
}: {
  site: ReaderSite;
  map: ReaderMap;
  navigate(route: string): void;
}) {
  const path =
    map.imagePath === undefined
      ? undefined
      : resolveAssetPath(site.assetPaths, map.entity.path, map.imagePath);
  const image = useReaderImage(site.vaultPath, path);
  if (image.status !== "loaded") {
    const text =
      path === undefined
        ? "This map entity has no embedded image."
        : !isDesktopApp()
          ? "Map images load in the desktop app."
          : image.status === "failed"
            ? image.message
            : "Loading map...";
    return <div className="map-placeholder">{text}</div>;
  }
  return (
    <div className="map-frame">
      <img src={image.url} alt={map.entity.name} />
      {map.pins.map((pin) => (
        <button
          key={pin.id}
          type="button"
          className="map-pin"
          title={pin.name}
          aria-label={pin.name}
          style={{ left: `${pin.mapX}%`, top: `${pin.mapY}%` }}
          onClick={() => navigate(pin.route)}
        >
          <span className="map-pin-dot" />
          <span className="map-pin-label">{pin.name}</span>
        </button>
      ))}
    </div>
  );
}

export function AtlasPage({
  site,
  navigate,
}: {
  site: ReaderSite;
  navigate(route: string): void;
}) {
  const maps = useMemo(() => collectMaps(site), [site]);
  const [chosenId, setChosenId] = useState<string | undefined>(undefined);
  if (maps.length === 0) {
    return (
      <article className="maps-view">
        <header className="maps-header">
          <h1>Maps</h1>
          <p>No maps published yet.</p>
          <p>
            Create an entity with <code>type: Map</code> whose body embeds the
            map image. Other entities can pin themselves with <code>map</code>,{" "}
            <code>mapX</code>, and <code>mapY</code> (0–100) frontmatter.
          </p>
        </header>
      </article>
    );
  }
  const map =
    maps.find((candidate) => candidate.entity.id === chosenId) ?? maps[0];
  return (
    <article className="maps-view">
      <header className="maps-header">
        <p className="kicker">Atlas</p>
        <h1>{map.entity.name}</h1>
        {maps.length > 1 && (
          <div role="tablist" className="maps-tabs">
            {maps.map((candidate) => (
              <button
                key={candidate.entity.id}
                type="button"
                role="tab"
                aria-selected={candidate === map}
                className={candidate === map ? "active" : undefined}
                onClick={() => setChosenId(candidate.entity.id)}
              >
                {candidate.entity.name}
              </button>
            ))}
          </div>
        )}
      </header>
      <div className="map-stage">
        <MapStage site={site} map={map} navigate={navigate} />
      </div>
      <footer className="maps-footer">
        <button type="button" onClick={() => navigate(map.entity.route)}>
          Read about {map.entity.name}
        </button>
        <span>{map.pins.length} pinned entries</span>
      </footer>
    </article>
  );
}
