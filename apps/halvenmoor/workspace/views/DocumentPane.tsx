// A document tab's pane: the note editor, or a way back when the note is no longer open. In Write mode a
// note with a portrait or cover image gets its presentation header, which then carries the title.
import { useMemo } from "react";
import {
  NoteEditorPane,
  type NoteEditorPaneProps,
} from "../../editor/views/NoteEditorPane";
import { BASE_VARIANT } from "../../inspector/variants";
import { splitFrontmatter } from "../../../universe/frontMatter";
import { parseFrontmatter } from "../../model/frontMatterEdits";
import { getLiveEntity } from "../../model/liveEntity";
import type { VaultIndex } from "../../model/vaultIndex";
import { documentPresentation } from "../model/documentPresentation";
import type { DocumentTab } from "../model/documentTabs";
import { shownVariant } from "../model/variantSelections";
import { PresentationHeader } from "./PresentationHeader";

type EditorProps = Omit<
  NoteEditorPaneProps,
  "tab" | "activeVariantId" | "presentationHeader"
>;

interface DocumentPaneProps extends EditorProps {
  readonly tab: DocumentTab | undefined;
  readonly index: VaultIndex | null;
  /** The variant chosen for the note in the inspector. */
  readonly variantId: string;
  onReopen(): void;
}

export function DocumentPane({ tab, onReopen, ...rest }: DocumentPaneProps) {
  if (!tab)
    return (
      <div className="dock-empty">
        <h2>Document is not open</h2>
        <button type="button" onClick={onReopen}>
          Reopen
        </button>
      </div>
    );
  return <PresentedNote tab={tab} {...rest} />;
}

function PresentedNote({
  tab,
  index,
  variantId,
  ...editor
}: Omit<DocumentPaneProps, "tab" | "onReopen"> & { tab: DocumentTab }) {
  // Typing in the body leaves the front matter, and so everything below, unchanged.
  const { frontmatterRaw } = splitFrontmatter(tab.rawMarkdown);
  const write = tab.mode === "write";
  // Only the active tab shows its chosen variant, as its editor does.
  const chosen = editor.active ? variantId : BASE_VARIANT;
  const { shown, presentation } = useMemo(() => {
    const data = parseFrontmatter(frontmatterRaw);
    const variant = shownVariant(data, chosen);
    if (!write || !index) return { shown: variant, presentation: null };
    const entity = getLiveEntity(index, tab.path, [
      { path: tab.path, content: `${frontmatterRaw}\n` },
    ]);
    return {
      shown: variant,
      presentation: entity
        ? documentPresentation(
            index.propertiesConfig,
            { data, type: entity.type, name: entity.name },
            variant,
          )
        : null,
    };
  }, [frontmatterRaw, chosen, write, index, tab.path]);
  return (
    <NoteEditorPane
      tab={tab}
      {...editor}
      activeVariantId={shown}
      presentationHeader={
        presentation &&
        index && (
          <PresentationHeader presentation={presentation} universe={index} />
        )
      }
    />
  );
}
