// The favorites section: the stored favorites that still exist, files open on click.
import { getBaseName } from "../../../universe/notePath";
import type { VaultIndex } from "../../model/vaultIndex";
import { isImagePath } from "../model/explorerTree";
import { IconGlyph } from "./iconGlyphs";

export function FavoritesView({
  index,
  favorites,
  onSelect,
}: {
  index: VaultIndex;
  favorites: readonly string[];
  onSelect: (path: string) => void;
}) {
  const files = new Set(index.files.map((file) => file.relativePath));
  const shown = favorites.filter(
    (path) => files.has(path) || index.directories.includes(path),
  );
  return (
    <div className="hm-explorer-list sidebar-section">
      <h3 className="hm-explorer-heading ecosystem-view-heading">Favorites</h3>
      {shown.length === 0 && (
        <p className="dock-empty explorer-empty-state">No favorites yet.</p>
      )}
      {shown.map((path) => (
        <button
          key={path}
          type="button"
          data-explorer-path={path}
          onClick={() => files.has(path) && onSelect(path)}
        >
          <IconGlyph
            name={
              files.has(path)
                ? isImagePath(path)
                  ? "aperture"
                  : "document"
                : "folder"
            }
            size={14}
          />
          {getBaseName(path).replace(/\.md$/, "")}
        </button>
      ))}
    </div>
  );
}
