// The path to the focused folder: the universe's name leaves focus, each folder focuses itself.
import { getBaseName } from "../../../universe/notePath";
import { ancestorFolders } from "../model/explorerTree";

export function FocusBreadcrumb({
  root,
  focusedFolder,
  setFocusedFolder,
}: {
  root: string;
  focusedFolder: string;
  setFocusedFolder: (path: string | null) => void;
}) {
  return (
    <nav
      className="hm-explorer-breadcrumb explorer-focus-breadcrumb"
      aria-label="Focused folder"
    >
      <button
        type="button"
        title="Exit folder focus"
        onClick={() => setFocusedFolder(null)}
      >
        {getBaseName(root)}
      </button>
      {[...ancestorFolders(focusedFolder), focusedFolder].map((path) => (
        <button
          key={path}
          type="button"
          title={`Focus ${path}`}
          className={path === focusedFolder ? "active" : undefined}
          onClick={() => setFocusedFolder(path)}
        >
          {getBaseName(path)}
        </button>
      ))}
    </nav>
  );
}
