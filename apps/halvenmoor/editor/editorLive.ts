// What the notes editor is given, and the state its handlers share with the component: the open
// menus and panel, their highlights and the timers of their checks.
import type { MarkdownElement } from "./elementIndex";
import type { WikilinkResolution } from "./livePreview";
import type { NoteSuggestion } from "./noteSuggestions";
import type { SlashQuery } from "./slashMenu";
import type { EditorView } from "@codemirror/view";
import type { Keybinding } from "../model/editorCommands";
import { isPluginEnabled, type PluginSettings } from "../model/plugins";
import {
  pluginEditorCondition,
  type EditorSettings,
} from "../model/notesSettings";

export interface CodeMirrorEditorProps {
  readonly value: string;
  /** Every document change, with the new text. */
  onChange?(text: string): void;
  /**
   * Every document change, without the text: `read` gives the editor's text when called, so a
   * long note is copied out only when its holder needs it. A `value` equal to the last text read
   * this way is the editor's own and is not applied again.
   */
  onEdit?(read: () => string): void;
  readonly readOnly?: boolean;
  readonly mode?: "write" | "source";
  readonly writingMode?: "processed" | "semi";
  readonly settings: EditorSettings;
  readonly pluginSettings: PluginSettings;
  readonly documentName?: string;
  readonly showDocumentHeader?: boolean;
  readonly projectName?: string;
  onDocumentNameChange?(name: string): Promise<void>;
  resolveImage?(rawPath: string): Promise<string | null>;
  onRequestImage?(): Promise<{ path: string; alt: string } | null>;
  onRequestUrl?(): Promise<string | null>;
  /** The bounding rectangle of a non-empty selection; undefined when the selection is empty. */
  onSelectionChange?(rect: DOMRect | undefined): void;
  readonly activeVariantId?: string;
  onOpenSource?(): void;
  resolveWikilink?(target: string): WikilinkResolution;
  onOpenWikilink?(path: string, target: string): void;
  onMissingWikilink?(target: string): void;
  onOpenUrl?(url: string): void;
  onInsertImageFile?(file: File): Promise<string | null>;
  /** A failure of the editor's own work (storing an image) to show to the writer. */
  onError?(message: string): void;
  onCursorMove?(): void;
  onEditorReady?(view: EditorView): void;
  /** The notes shortcuts: CodeMirror's own bindings on the same keys are left out. */
  readonly keybindings?: readonly Keybinding[];
  readonly className?: string;
  readonly documentPath?: string;
  /** The notes the wikilink picker offers, asked for when a picker opens. */
  noteSuggestions?(): readonly NoteSuggestion[];
  readonly ariaLabel?: string;
}

export const reportToConsole = (message: string) => console.error(message);

export interface SuggestionState {
  readonly from: number;
  readonly query: string;
  readonly visual: boolean;
  readonly x: number;
  readonly y: number;
}

export interface SlashState extends SlashQuery {
  readonly x: number;
  readonly y: number;
}

export interface PanelState {
  readonly element: MarkdownElement;
  readonly parents: readonly MarkdownElement[];
  readonly x: number;
  readonly y: number;
}

export interface Live {
  panel: PanelState | null;
  setPanel(next: PanelState | null): void;
  props: CodeMirrorEditorProps;
  suggestion: SuggestionState | null;
  highlight: number;
  setSuggestion(next: SuggestionState | null): void;
  setHighlight(index: number): void;
  timer?: ReturnType<typeof setTimeout>;
  slash: SlashState | null;
  slashHighlight: number;
  setSlash(next: SlashState | null): void;
  setSlashHighlight(index: number): void;
  slashTimer?: ReturnType<typeof setTimeout>;
}

export const tableToolsOn = (props: CodeMirrorEditorProps) =>
  isPluginEnabled(
    props.pluginSettings,
    "table-tools",
    pluginEditorCondition(props.settings, "table-tools"),
  );
