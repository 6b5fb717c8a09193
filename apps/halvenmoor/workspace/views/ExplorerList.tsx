// A flat list of the universe's notes, so notes can be opened until the explorer panel is mounted here.
import type { VaultIndex } from "../../model/vaultIndex";

export function ExplorerList({
  index,
  selectedPath,
  onOpen,
}: {
  index: VaultIndex;
  selectedPath: string | null;
  onOpen(path: string): void;
}) {
  const notes = index.markdownFiles.filter(
    (file) => !file.relativePath.startsWith("."),
  );
  return (
    <nav className="hm-explorer-list" aria-label="Notes">
      {notes.length === 0 && <p className="dock-empty">No notes yet</p>}
      {notes.map((file) => (
        <button
          key={file.relativePath}
          type="button"
          className={file.relativePath === selectedPath ? "selected" : ""}
          data-note-path={file.relativePath}
          onClick={() => onOpen(file.relativePath)}
        >
          {file.relativePath}
        </button>
      ))}
    </nav>
  );
}
