// Choosing, creating, renaming and deleting the active note's variants; failures stay in the form.
import { useState } from "react";
import { joinFrontmatter } from "../../universe/frontMatter";
import { parseFrontmatter } from "../model/frontMatterEdits";
import {
  appendBlock,
  BASE_VARIANT,
  blockAtCursor,
  createVariant,
  deleteVariantEntry,
  readVariants,
  removeBlocks,
  renameVariant,
} from "./variants";

type Mode = "idle" | "create" | "rename" | "delete";

export function VariantSelector(props: {
  readonly rawYaml: string;
  /** The note's latest body: an action that rewrites it reads it then, not when the form was drawn. */
  readonly readBody: () => string;
  readonly activeVariantId: string;
  readonly onSelect: (id: string) => void;
  readonly onChangeFrontmatter: (text: string) => void;
  readonly onReplaceNote: (text: string) => void;
  readonly onSetNoteText: (text: string) => void;
  /** Types a block in at the note's cursor; false without a Write-mode editor. */
  readonly onInsertAtCursor?: (text: string, cursor: number) => boolean;
}) {
  const { rawYaml, activeVariantId } = props;
  const variants = readVariants(parseFrontmatter(rawYaml));
  const active =
    variants.find((variant) => variant.id === activeVariantId) ?? variants[0];
  const [mode, setMode] = useState<Mode>("idle");
  const [text, setText] = useState("");
  const [error, setError] = useState<string | null>(null);
  const open = (next: Mode, initial = "") => {
    setMode(next);
    setText(initial);
    setError(null);
  };
  const submit = () => {
    const result =
      mode === "create"
        ? createVariant(rawYaml, text)
        : renameVariant(rawYaml, active.id, text);
    if (!result.ok) {
      setError(result.message);
      return;
    }
    props.onChangeFrontmatter(result.text);
    if (mode === "create") props.onSelect(result.id);
    setMode("idle");
  };
  const remove = () => {
    const result = deleteVariantEntry(rawYaml, active.id);
    if (!result.ok) {
      setError(result.message);
      return;
    }
    props.onReplaceNote(
      joinFrontmatter(result.text, removeBlocks(props.readBody(), active.id)),
    );
    props.onSelect(BASE_VARIANT);
    setMode("idle");
  };
  return (
    <div className="variant-selector variant-selector-shell">
      <select
        aria-label="Variant"
        value={active.id}
        onChange={(event) => props.onSelect(event.target.value)}
      >
        {variants.map((variant) => (
          <option key={variant.id} value={variant.id}>
            {variant.label}
          </option>
        ))}
      </select>
      <button type="button" onClick={() => open("create")}>
        Create variant
      </button>
      <button type="button" onClick={() => open("rename", active.label)}>
        Rename variant
      </button>
      <button
        type="button"
        onClick={() => {
          const block = blockAtCursor(active.id);
          if (!props.onInsertAtCursor?.(block.text, block.cursor))
            props.onSetNoteText(
              joinFrontmatter(
                rawYaml,
                appendBlock(props.readBody(), active.id),
              ),
            );
        }}
      >
        {active.id === BASE_VARIANT
          ? "Add base variant section"
          : "Add variant text section"}
      </button>
      {active.id !== BASE_VARIANT && (
        <button type="button" className="danger" onClick={() => open("delete")}>
          Delete variant
        </button>
      )}
      {(mode === "create" || mode === "rename") && (
        <form
          onSubmit={(event) => {
            event.preventDefault();
            submit();
          }}
        >
          <input
            aria-label={mode === "create" ? "New variant name" : "Variant name"}
            autoFocus
            value={text}
            onChange={(event) => setText(event.target.value)}
          />
          <button type="submit">{mode === "create" ? "Create" : "Save"}</button>
          <button type="button" onClick={() => setMode("idle")}>
            Cancel
          </button>
          {error && <p role="alert">{error}</p>}
        </form>
      )}
      {mode === "delete" && (
        <div role="alertdialog" aria-label="Delete variant">
          <p>Delete {active.label} and its exclusive text blocks?</p>
          <button type="button" className="danger" onClick={remove}>
            Delete
          </button>
          <button type="button" onClick={() => setMode("idle")}>
            Cancel
          </button>
          {error && <p role="alert">{error}</p>}
        </div>
      )}
    </div>
  );
}
