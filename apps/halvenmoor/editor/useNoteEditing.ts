// What the notes root hands every document pane's editor, and the one place where commands from
// shortcuts, the palette and the native menu reach the active editor.
import type { EditorView } from "@codemirror/view";
import { useCallback, useEffect, useMemo, useRef } from "react";
import { openExternalUrl } from "../../suite/web/hostServices";
import type { Keybinding } from "../model/editorCommands";
import {
  wikilinkTargets,
  type WikilinkTargets,
} from "../model/wikilinkTargets";
import { noteBaseName } from "../../universe/notePath";
import {
  normalizePluginSettings,
  isPluginEnabled,
  type PluginSettings,
} from "../model/plugins";
import { namesKey, type VaultIndex } from "../model/vaultIndex";
import { mergeStoredKeybindings } from "../settings/notesSettingsStore";
import { commandAction, type EditorAction } from "./commandMap";
import {
  commandForKeyPress,
  keyPressRouter,
  menuCommandIds,
} from "./keyRouting";
import type { WikilinkResolution } from "./livePreview";
import type { NoteSuggestion } from "./noteSuggestions";
import { resolveImageUrl } from "../storage/imageLoader";

export type WorkspaceActions = {
  [K in Extract<EditorAction, { on: "workspace" }>["action"]]: (
    action: Extract<EditorAction, { on: "workspace"; action: K }>,
  ) => void;
};

export interface NoteEditingOptions {
  readonly index: VaultIndex | null;
  readonly activePath: string | null;
  /** The stored settings around the workspace's own groups (plug-in switches, shortcuts). */
  readonly storedSettings: Readonly<Record<string, unknown>>;
  /** True while shortcuts must not run (the settings dialog is open, another application is active). */
  readonly suspended: boolean;
  readonly workspace: WorkspaceActions;
  openPath(path: string): void;
  showToast(
    message: string,
    kind?: "info" | "success" | "warning" | "error",
  ): void;
  requestUrl(): Promise<string | null>;
  /** Stores a pasted or dropped image file; its universe-relative path, or null. */
  insertImageFile?(file: File): Promise<string | null>;
  /** The image chooser of the slash menu's Image item. */
  requestImage?(): Promise<{ path: string; alt: string } | null>;
  /** Renames a note from its document header (a folder note with its folder); rejects with the reason. */
  renameDocument?(
    path: string,
    name: string,
  ): Promise<{ readonly folderPath?: string } | void>;
  /** The variant a note shows, `base` when none is chosen. */
  variantOf?(path: string): string;
}

export interface NoteEditing {
  readonly pluginSettings: PluginSettings;
  readonly keybindings: readonly Keybinding[];
  /** Every note for the wikilink picker, listed the first time a picker asks. */
  noteSuggestions(): readonly NoteSuggestion[];
  resolveWikilink(target: string): WikilinkResolution;
  openWikilink(path: string): void;
  missingWikilink(target: string): void;
  openUrl(url: string): void;
  registerEditor(path: string, view: EditorView | null): void;
  runCommand(commandId: string): void;
  /** Handles a "halvenmoor-menu" id that stands for a command; false for other ids. */
  runMenu(id: string): boolean;
  readonly projectName?: string;
  resolveImage(notePath: string, reference: string): Promise<string | null>;
  insertImageFile?(file: File): Promise<string | null>;
  requestImage?(): Promise<{ path: string; alt: string } | null>;
  requestUrl(): Promise<string | null>;
  /** An editor's failure, shown to the writer as an error toast. */
  showError(message: string): void;
  renameDocument(path: string, title: string, name: string): Promise<void>;
  variantOf(path: string): string;
  /** Types text in at the cursor of a note's editor, the cursor then `cursor` into it; false without an editor. */
  insertAtCursor(path: string, text: string, cursor: number): boolean;
}

/** The toast after a rename from the document header: a folder note's folder takes the new name too. */
export function renamedMessage(
  name: string,
  renamed: { readonly folderPath?: string } | void,
): string {
  return renamed && renamed.folderPath !== undefined
    ? `Renamed folder note and folder to "${name}".`
    : `Renamed to "${name}".`;
}

/** The name shown beside a note's title: the universe profile's name, else the folder's. */
export function projectNameOf(index: VaultIndex | null): string | undefined {
  if (!index) return undefined;
  const name = index.universeProfile?.name;
  if (typeof name === "string" && name.trim() !== "") return name;
  return noteBaseName(index.rootPath) || undefined;
}

/** Every Markdown note, labelled with its entity's name (else its file name), for the wikilink picker. */
export function noteSuggestionsOf(index: VaultIndex | null): NoteSuggestion[] {
  if (!index) return [];
  const byPath = new Map(index.entities.map((entity) => [entity.path, entity]));
  return index.markdownFiles
    .filter((file) => file.relativePath.toLowerCase().endsWith(".md"))
    .map((file) => {
      const entity = byPath.get(file.relativePath);
      const label =
        entity?.name || noteBaseName(file.relativePath).replace(/\.md$/i, "");
      return entity
        ? {
            label,
            path: file.relativePath,
            aliases: entity.aliases,
            id: entity.id,
          }
        : { label, path: file.relativePath, aliases: [] };
    });
}

/**
 * The workspace's one wikilink rule (`wikilinkTargets`), in the editor's terms. Its maps cover every
 * note, so they are built when the first link is resolved, not when a universe opens.
 */
export function wikilinkResolver(
  index: VaultIndex | null,
): (target: string) => WikilinkResolution {
  let targets: WikilinkTargets | undefined;
  return (target) => {
    targets ??= wikilinkTargets(index);
    const path = targets(target);
    return path === undefined
      ? { label: target, status: "missing" }
      : { label: target, targetPath: path, status: "resolved" };
  };
}

export function useNoteEditing(options: NoteEditingOptions): NoteEditing {
  const optionsRef = useRef(options);
  optionsRef.current = options;
  const editors = useRef(new Map<string, EditorView>());

  const pluginSettings = useMemo(
    () => normalizePluginSettings(options.storedSettings.plugins),
    [options.storedSettings.plugins],
  );
  const keybindings = useMemo(
    () => mergeStoredKeybindings(options.storedSettings.keybindings),
    [options.storedSettings.keybindings],
  );
  // Both read the notes' paths and names only: a save of a note's text keeps them (and the editors'
  // link decorations) as they were.
  const names = options.index && namesKey(options.index);
  const resolveWikilink = useMemo(
    () => wikilinkResolver(options.index),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [names],
  );
  // Listed when a picker first opens: a universe opens without a list of all its notes.
  const noteSuggestions = useMemo(() => {
    const index = options.index;
    let listed: readonly NoteSuggestion[] | undefined;
    return () => (listed ??= noteSuggestionsOf(index));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [names]);

  const runCommand = useCallback(
    (commandId: string) => {
      const action = commandAction(commandId);
      if (!action) return;
      const current = optionsRef.current;
      if (action.on === "workspace") {
        (current.workspace[action.action] as (value: typeof action) => void)(
          action,
        );
        return;
      }
      const view = current.activePath
        ? editors.current.get(current.activePath)
        : undefined;
      if (!view) return;
      void import("./editorActions").then(({ runEditorAction }) =>
        runEditorAction(view, action, {
          tableToolsEnabled: isPluginEnabled(pluginSettings, "table-tools"),
          requestUrl: () => optionsRef.current.requestUrl(),
          showError: (message) =>
            optionsRef.current.showToast(message, "error"),
        }),
      );
    },
    [pluginSettings],
  );

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (optionsRef.current.suspended) return;
      const commandId = commandForKeyPress(event, keybindings);
      if (commandId)
        keyPressRouter.fromKey(event, commandId, () => runCommand(commandId));
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [keybindings, runCommand]);

  return {
    pluginSettings,
    keybindings,
    noteSuggestions,
    resolveWikilink,
    openWikilink: (path) => optionsRef.current.openPath(path),
    missingWikilink: (target) =>
      optionsRef.current.showToast(`Missing wikilink: ${target}`, "warning"),
    openUrl: (url) => {
      const address = /^https?:\/\//i.test(url) ? url : `https://${url}`;
      openExternalUrl(address).catch((error: unknown) =>
        optionsRef.current.showToast(
          error instanceof Error && error.message
            ? error.message
            : `Could not open ${address}`,
          "error",
        ),
      );
    },
    registerEditor: (path, view) => {
      if (view) editors.current.set(path, view);
      else editors.current.delete(path);
    },
    runCommand,
    projectName: projectNameOf(options.index),
    resolveImage: async (notePath, reference) => {
      const index = optionsRef.current.index;
      if (!index) return null;
      return (await resolveImageUrl(index, notePath, reference)) ?? null;
    },
    insertImageFile: options.insertImageFile,
    requestImage: options.requestImage,
    requestUrl: () => optionsRef.current.requestUrl(),
    showError: (message) => optionsRef.current.showToast(message, "error"),
    renameDocument: async (path, title, name) => {
      const current = optionsRef.current;
      if (name === title || !current.index || !current.renameDocument) return;
      try {
        const renamed = await current.renameDocument(path, name);
        current.showToast(renamedMessage(name, renamed), "success");
      } catch (error) {
        const message = error instanceof Error ? error.message : String(error);
        current.showToast(
          `Could not rename "${title}" to "${name}": ${message}`,
          "warning",
        );
        throw error;
      }
    },
    variantOf: (path) => optionsRef.current.variantOf?.(path) ?? "base",
    insertAtCursor: (path, text, cursor) => {
      const view = editors.current.get(path);
      if (!view) return false;
      // Focused first: the page would otherwise put back its own caret from before the button took the focus.
      view.focus();
      const at = view.state.selection.main.head;
      const before = view.state.doc;
      view.dispatch({
        changes: { from: at, insert: text },
        selection: { anchor: at + cursor },
        scrollIntoView: true,
      });
      // A cursor inside a hidden variant block refuses the edit: the caller then appends instead.
      return view.state.doc.length !== before.length;
    },
    runMenu: (id) => {
      const commandId = menuCommandIds[id];
      if (!commandId) return false;
      keyPressRouter.fromMenu(commandId, () => runCommand(commandId));
      return true;
    },
  };
}
