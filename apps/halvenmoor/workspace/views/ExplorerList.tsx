// A flat list of the universe's notes, so notes can be opened until the explorer panel is mounted
// here. Rows are memoised: a new selection re-renders two rows, not ten thousand.
import { memo } from "react";
import type { VaultIndex } from "../../model/vaultIndex";

interface ExplorerListProps {
  index: VaultIndex;
  selectedPath: string | null;
  onOpen(path: string): void;
}

const NoteRow = memo(function NoteRow({
  path,
  selected,
  onOpen,
}: {
  path: string;
  selected: boolean;
  onOpen(path: string): void;
}) {
  return (
    <button
      type="button"
      className={selected ? "selected" : ""}
      data-note-path={path}
      onClick={() => onOpen(path)}
    >
      {path}
    </button>
  );
});

export const ExplorerList = memo(function ExplorerList({
  index,
  selectedPath,
  onOpen,
}: ExplorerListProps) {
  const notes = index.markdownFiles.filter(
    (file) => !file.relativePath.startsWith("."),
  );
  return (
    <nav className="hm-explorer-list" aria-label="Notes">
      {notes.length === 0 && <p className="dock-empty">No notes yet</p>}
      {notes.map((file) => (
        <NoteRow
          key={file.relativePath}
          path={file.relativePath}
          selected={file.relativePath === selectedPath}
          onOpen={onOpen}
        />
      ))}
    </nav>
  );
});
