// The templates dock under the tree: the universe's templates, a new-template button and the
// templates folder's context menu.
import { useState } from "react";
import { ChevronDown, ChevronRight, Plus } from "lucide-react";
import type { VaultIndex } from "../../model/vaultIndex";
import type { ExplorerRow } from "../model/explorerTree";

export function TemplatesDock({
  templates,
  onCreateTemplate,
  onSelectFile,
  onMenu,
}: {
  templates: VaultIndex["templates"];
  onCreateTemplate: () => void;
  onSelectFile: (path: string) => void;
  onMenu: (row: ExplorerRow, x: number, y: number) => void;
}) {
  const [templatesOpen, setTemplatesOpen] = useState(false);
  return (
    <footer className="hm-explorer-templates templates-dock">
      <div className="hm-explorer-templates-bar templates-dock-header">
        <button
          type="button"
          className="templates-dock-toggle"
          onClick={() => setTemplatesOpen((open) => !open)}
        >
          {templatesOpen ? (
            <ChevronDown size={14} />
          ) : (
            <ChevronRight size={14} />
          )}{" "}
          Templates {templates.length}
        </button>
        <button
          type="button"
          className="templates-dock-action"
          title="New template"
          onClick={onCreateTemplate}
        >
          <Plus size={14} />
        </button>
      </div>
      {templatesOpen && (
        <div
          className="hm-explorer-template-list template-list templates-dock-list"
          onContextMenu={(event) => {
            event.preventDefault();
            onMenu(
              {
                name: "templates",
                path: ".orvanel/templates",
                kind: "folder",
                children: [],
                depth: 0,
                hasChildren: true,
                isExpanded: true,
              },
              event.clientX,
              event.clientY,
            );
          }}
        >
          {templates.length === 0 && (
            <p className="dock-empty explorer-empty-state">
              No templates in this universe.
            </p>
          )}
          {templates.map((template) => (
            <button
              key={template.type}
              type="button"
              onClick={() =>
                onSelectFile(`.orvanel/templates/${template.type}.md`)
              }
            >
              {template.type}
            </button>
          ))}
        </div>
      )}
    </footer>
  );
}
