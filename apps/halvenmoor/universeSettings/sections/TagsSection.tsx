// The tag taxonomy: the tree of tags with their colours, and the presets that fill it.
import { useEffect, useState } from "react";
import {
  createDefaultPropertiesConfig,
  type PropertiesConfig,
  type TagNode,
} from "../../model/propertiesConfig";
import {
  applyTaxonomyPreset,
  worldbuildingPreset,
} from "../../model/propertyPresets";
import { addChildTag, addRootTag, deleteTag, editTag } from "../tagTree";
import type { UniverseSettingsProps } from "../universeSettingsProps";

export function TagsSection({
  index,
  saveConfig,
  confirm,
  prompt,
  showToast,
}: UniverseSettingsProps) {
  const fromIndex = () =>
    index.propertiesConfig ??
    applyTaxonomyPreset(createDefaultPropertiesConfig(), worldbuildingPreset);
  const [draft, setDraft] = useState<PropertiesConfig>(fromIndex);
  useEffect(() => setDraft(fromIndex()), [index.propertiesConfig]);
  const [rootText, setRootText] = useState("");
  const [saving, setSaving] = useState(false);
  const [editing, setEditing] = useState<{
    id: string;
    label: string;
    color: string;
  } | null>(null);
  const nodes = draft.tags.rootNodes;
  const setNodes = (rootNodes: readonly TagNode[]) =>
    setDraft({ ...draft, tags: { ...draft.tags, rootNodes } });
  const addRoot = () => {
    setNodes(addRootTag(nodes, rootText));
    setRootText("");
  };
  const row = (node: TagNode, depth: number): React.ReactNode => (
    <li key={node.id} style={{ paddingLeft: depth * 16 }}>
      {editing?.id === node.id ? (
        <span>
          <input
            autoFocus
            placeholder="Tag label"
            value={editing.label}
            onChange={(event) =>
              setEditing({ ...editing, label: event.target.value })
            }
            onKeyDown={(event) => {
              if (event.key === "Enter") {
                setNodes(editTag(nodes, node.id, editing.label, editing.color));
                setEditing(null);
              } else if (event.key === "Escape") {
                // Cancels the edit only; the dialog around it stays open.
                event.preventDefault();
                setEditing(null);
              }
            }}
          />
          <input
            type="color"
            title="Tag color"
            value={editing.color || "#6b7280"}
            onChange={(event) =>
              setEditing({ ...editing, color: event.target.value })
            }
          />
          <button
            type="button"
            onClick={() => {
              setNodes(editTag(nodes, node.id, editing.label, editing.color));
              setEditing(null);
            }}
          >
            Save
          </button>
          <button type="button" onClick={() => setEditing(null)}>
            Cancel
          </button>
        </span>
      ) : (
        <span>
          {node.color && (
            <span
              className="property-swatch"
              style={{ background: node.color }}
            />
          )}
          {node.label} <small>{node.fullPath}</small>
          <button
            type="button"
            title="Add child tag"
            onClick={() =>
              void prompt("Enter new tag label:", "tag label").then(
                (answer) =>
                  answer &&
                  answer.trim() &&
                  setNodes(addChildTag(nodes, node.id, answer)),
              )
            }
          >
            Add child tag
          </button>
          <button
            type="button"
            title="Edit tag"
            onClick={() =>
              setEditing({
                id: node.id,
                label: node.label,
                color: node.color ?? "",
              })
            }
          >
            Edit tag
          </button>
          <button
            type="button"
            title="Delete tag"
            onClick={() =>
              void confirm("Delete this tag and all its children?", {
                title: "Delete tag",
                confirmLabel: "Delete",
                destructive: true,
              }).then((yes) => yes && setNodes(deleteTag(nodes, node.id)))
            }
          >
            Delete tag
          </button>
        </span>
      )}
      {node.children.length > 0 && (
        <ul>{node.children.map((child) => row(child, depth + 1))}</ul>
      )}
    </li>
  );
  return (
    <section>
      <h3>Etiquetas {nodes.length} categorías</h3>
      <label>
        <input
          type="checkbox"
          checked={draft.tags.allowCustomTags}
          onChange={(event) =>
            setDraft({
              ...draft,
              tags: { ...draft.tags, allowCustomTags: event.target.checked },
            })
          }
        />
        Permitir etiquetas personalizadas
      </label>
      <label>
        <input
          type="checkbox"
          checked={draft.tags.autoDetectSlashNotation}
          onChange={(event) =>
            setDraft({
              ...draft,
              tags: {
                ...draft.tags,
                autoDetectSlashNotation: event.target.checked,
              },
            })
          }
        />
        Auto-detectar notación de barras
      </label>
      <div>
        <input
          placeholder="New root tag..."
          value={rootText}
          onChange={(event) => setRootText(event.target.value)}
          onKeyDown={(event) =>
            event.key === "Enter" && rootText.trim() && addRoot()
          }
        />
        <button
          type="button"
          disabled={rootText.trim() === ""}
          onClick={addRoot}
        >
          Add Root Tag
        </button>
      </div>
      {nodes.length === 0 ? (
        <p>
          No tags defined yet. Add a root tag to get started, or enable
          auto-detection to generate from existing tags.
        </p>
      ) : (
        <ul className="hm-tag-tree">{nodes.map((node) => row(node, 0))}</ul>
      )}
      <button
        type="button"
        disabled={saving}
        onClick={() => {
          setSaving(true);
          saveConfig(draft)
            .catch((error: unknown) =>
              showToast(
                error instanceof Error ? error.message : String(error),
                "error",
              ),
            )
            .finally(() => setSaving(false));
        }}
      >
        {saving ? "Saving..." : "Save properties"}
      </button>
    </section>
  );
}
