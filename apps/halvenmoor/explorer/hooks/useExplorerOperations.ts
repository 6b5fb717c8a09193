// Every change the explorer makes to the universe's folders: the order of steps, the prompts and
// confirmations, the rollbacks, the messages and what is recorded for undo.
import {
  useCallback,
  useRef,
  useState,
  type Dispatch,
  type SetStateAction,
} from "react";
import type { AppDialogs } from "../../../suite/web/ui/dialogs/DialogProvider";
import { getPlatformFileLabels } from "../../../suite/web/ui/platform";
import { isFolderNote } from "../../model/fileTree";
import { getBaseName, parentPath } from "../../../universe/notePath";
import { toSlug } from "../../../universe/slug";
import type { VaultIndex } from "../../model/vaultIndex";
import {
  applyPathChanges,
  type PathChange,
} from "../../workspace/model/pathChange";
import type { WorkspaceSettings } from "../../workspace/model/workspaceSettings";
import { type VaultTarget } from "../../storage/vaultStorage";
import type { WorkspaceSessionState } from "../../workspace/hooks/useWorkspaceSession";
import {
  duplicateName,
  editableName,
  joinPath,
  nameProblem,
  pageFileName,
} from "../model/entryNames";
import type { EntryKind } from "../model/explorerHistory";
import { dropIconsUnder, renameIconKeys } from "../model/explorerIcons";
import { isImagePath, isInside } from "../model/explorerTree";
import {
  newPageText,
  newTemplateText,
  withFrontmatterValues,
} from "../model/noteTexts";
import {
  buildFolderNoteContent,
  renderEntityTemplate,
} from "../../model/newNotes";
import {
  planFolderNoteMove,
  planFolderNoteRename,
  planNoteRename,
  normalizeNoteName,
  validateMoveTarget,
  type NoteRenamePlan,
} from "../../model/pathPlans";
import * as storage from "../../storage/vaultStorage";
import {
  useExplorerHistory,
  type HistorySteps,
  type MoveRecord,
} from "./useExplorerHistory";
import { useExplorerIcons } from "./useExplorerIcons";
import { useExplorerImages } from "./useExplorerImages";
import { flushPendingText } from "../../editor/pendingText";
import { lastKnownDiskText } from "../../workspace/model/documentTabs";

export type ExplorerActionId =
  | "preview"
  | "open"
  | "openInNewTab"
  | "newBlankPage"
  | "newPageFromTemplate"
  | "newFolder"
  | "reveal"
  | "refresh"
  | "collapseAll"
  | "rename"
  | "duplicate"
  | "move"
  | "editFolderDescription"
  | "deleteFolderDescription"
  | "convertFolderDescriptionToNote"
  | "convertNoteToFolderDescription"
  | "toggleFavorite"
  | "changeIcon"
  | "trash";

export type TargetKind = EntryKind | "empty";
type ToastKind = "success" | "error" | "warning" | "info";

const errorText = (error: unknown): string =>
  error instanceof Error ? error.message : String(error);

export interface ExplorerOperationsOptions {
  readonly indexRef: { readonly current: VaultIndex | null };
  readonly targetRef: { readonly current: VaultTarget | null };
  readonly reloadVault: (
    preferredPath?: string | null,
    changes?: PathChange | readonly PathChange[],
  ) => Promise<VaultIndex | null>;
  readonly showToast: (message: string, kind?: ToastKind) => void;
  readonly dialogs: AppDialogs;
  readonly fail: (message: string) => void;
  readonly openPath: (path: string) => void;
  readonly selectedPath: string | null;
  readonly setSelectedPath: (path: string | null) => void;
  readonly settings: WorkspaceSettings;
  readonly setSettings: Dispatch<SetStateAction<WorkspaceSettings>>;
  readonly session: WorkspaceSessionState;
  /** Side effects of the panel: the icon picker, collapsing and the multi-selection. */
  readonly onChangeIcon?: (path: string) => void;
  readonly onCollapseAll?: () => void;
}

export function useExplorerOperations(options: ExplorerOperationsOptions) {
  const ref = useRef(options);
  ref.current = options;
  // Its steps are this hook's own operations, made below.
  const steps = useRef<HistorySteps | null>(null);
  const { history, recordAction, undoExplorerAction, redoExplorerAction } =
    useExplorerHistory(() => steps.current!);
  const [selection, setSelection] = useState<readonly string[]>([]);
  const selectionRef = useRef(selection);
  selectionRef.current = selection;
  const [imagePreviewPath, setImagePreviewPath] = useState<string | null>(null);
  const labels = getPlatformFileLabels();

  const target = () => ref.current.targetRef.current;
  const index = () => ref.current.indexRef.current;
  const toast = (message: string, kind: ToastKind) =>
    ref.current.showToast(message, kind);
  const fileExists = (path: string) =>
    index()?.files.some((file) => file.relativePath === path) ?? false;
  const anyExists = (path: string) =>
    fileExists(path) || (index()?.directories.includes(path) ?? false);
  const kindOf = (path: string): EntryKind =>
    fileExists(path) ? "file" : "folder";
  const folderNoteOf = (folder: string): string | null => {
    const note = index()?.files.find(
      (file) => file.relativePath === `${folder}.md`,
    );
    return note && isFolderNote(note, getBaseName(folder))
      ? note.relativePath
      : null;
  };

  /** Settings and the expanded set follow renames and moves; the icon map is saved again. */
  const followPathChanges = (changes: readonly PathChange[]) => {
    const { setSettings, session } = ref.current;
    const root = index()?.rootPath ?? "";
    session.setExpanded(
      (expanded) =>
        new Set([...expanded].map((path) => applyPathChanges(path, changes))),
    );
    setSelection((current) =>
      current.map((path) => applyPathChanges(path, changes)),
    );
    setImagePreviewPath((current) =>
      current === null ? null : applyPathChanges(current, changes),
    );
    const icons = renameIconKeys(
      ref.current.settings.explorer.customIcons,
      changes,
    );
    setSettings((current) => {
      const explorer = current.explorer;
      const focused = explorer.focusedFoldersByUniverse[root];
      return {
        ...current,
        explorer: {
          ...explorer,
          customIcons: icons,
          favorites: explorer.favorites.map((path) =>
            applyPathChanges(path, changes),
          ),
          recentFiles: explorer.recentFiles.map((path) =>
            applyPathChanges(path, changes),
          ),
          focusedFoldersByUniverse:
            typeof focused === "string"
              ? {
                  ...explorer.focusedFoldersByUniverse,
                  [root]: applyPathChanges(focused, changes),
                }
              : explorer.focusedFoldersByUniverse,
        },
      };
    });
    const vault = target();
    if (vault && Object.keys(icons).length > 0)
      storage
        .saveExplorerIcons(vault, icons)
        .catch((error) =>
          console.error(
            "Failed to save explorer icons after path change:",
            error,
          ),
        );
  };

  const applyChanges = async (
    changes: readonly PathChange[],
    preferred: string | null = null,
  ) => {
    followPathChanges(changes);
    await ref.current.reloadVault(preferred, changes);
  };

  /** Asks for a name; null when cancelled, blank or refused (the refusal is shown). */
  const askName = async (
    title: string,
    placeholder?: string,
    defaultValue?: string,
  ): Promise<string | null> => {
    const answer = await ref.current.dialogs.promptDialog(
      title,
      placeholder,
      defaultValue,
    );
    if (answer === null || !answer.trim()) return null;
    const problem = nameProblem(answer);
    if (problem) {
      toast(problem, "warning");
      return null;
    }
    return answer.trim();
  };

  const refuseExisting = (path: string): boolean => {
    if (!anyExists(path)) return false;
    toast(`Cannot create ${path}: it already exists.`, "warning");
    return true;
  };

  // ---- moves

  const movePath = useCallback(
    async (
      from: string,
      toFolder: string,
      kind?: EntryKind,
      { recordUndo = true, skipConfirmation = false } = {},
    ): Promise<MoveRecord | null> => {
      const vault = target();
      if (!vault || !index()) return null;
      const itemKind = kind ?? kindOf(from);
      const name = getBaseName(from);
      const oldParent = parentPath(from);
      const check = validateMoveTarget(from, toFolder, itemKind);
      if (check === "already-there") return null;
      if (check) {
        toast(check, "warning");
        return null;
      }
      try {
        const notePlan =
          itemKind === "folder"
            ? planFolderNoteMove(index()!, from, toFolder)
            : undefined;
        if (
          !skipConfirmation &&
          ref.current.settings.explorer.confirmDragMove
        ) {
          const confirmed = await ref.current.dialogs.confirmDialog(
            `Move ${name} to ${toFolder || "root"}?`,
            {
              title: "Move item",
              confirmLabel: "Move",
            },
          );
          if (!confirmed) return null;
        }
        const newPath = await storage.moveVaultPath(
          vault,
          from,
          toFolder,
          itemKind,
        );
        const changes: PathChange[] = [
          { fromPath: from, toPath: joinPath(toFolder, name), mode: "tree" },
        ];
        if (notePlan) {
          try {
            await storage.moveVaultPath(
              vault,
              notePlan.oldDescriptionPath,
              toFolder,
              "file",
            );
          } catch (error) {
            try {
              await storage.moveVaultPath(vault, newPath, oldParent, itemKind);
            } catch {
              throw new Error(
                "The folder note could not be moved and the folder rollback also failed.",
              );
            }
            throw error;
          }
          changes.push(notePlan.change);
        }
        await applyChanges(changes);
        const undo: MoveRecord = {
          fromPath: newPath,
          toFolderPath: oldParent,
          kind: itemKind,
        };
        if (recordUndo) recordAction({ type: "move", data: undo });
        toast(`Moved ${name}.`, "success");
        return undo;
      } catch (error) {
        toast(`Could not move ${name}: ${errorText(error)}`, "error");
        return null;
      }
    },
    [recordAction],
  );

  const moveSelection = useCallback(
    async (toFolder: string) => {
      const sorted = [...selectionRef.current].sort(
        (a, b) => a.length - b.length,
      );
      const items = sorted.filter(
        (path) =>
          !sorted.some(
            (other) => other !== path && path.startsWith(`${other}/`),
          ),
      );
      if (items.length < 2) return;
      if (ref.current.settings.explorer.confirmDragMove) {
        const confirmed = await ref.current.dialogs.confirmDialog(
          `Move ${items.length} items to ${toFolder || "root"}?`,
          { title: "Move items", confirmLabel: "Move" },
        );
        if (!confirmed) return;
      }
      const done: MoveRecord[] = [];
      for (const path of items) {
        const moved = await movePath(path, toFolder, undefined, {
          recordUndo: false,
          skipConfirmation: true,
        });
        if (!moved) {
          for (const back of [...done].reverse())
            await movePath(back.fromPath, back.toFolderPath, back.kind, {
              recordUndo: false,
              skipConfirmation: true,
            });
          return;
        }
        done.push(moved);
      }
      for (const moved of done) recordAction({ type: "move", data: moved });
      setSelection(done.map((moved) => moved.fromPath));
      toast(`Moved ${done.length} items. Press Ctrl/⌘+Z to undo.`, "success");
    },
    [movePath, recordAction],
  );

  // ---- trash

  const trashPath = useCallback(
    async (path: string, kind: EntryKind): Promise<boolean> => {
      const vault = target();
      const vaultIndex = index();
      if (!vault || !vaultIndex) return false;
      const name = getBaseName(path);
      const browser = vault.kind === "browser";
      const trashLabel = browser ? "Delete" : labels.trashAction;
      if (kind === "folder") {
        const below = [
          ...vaultIndex.files.map((file) => file.relativePath),
          ...vaultIndex.directories,
        ].filter((item) => item.startsWith(`${path}/`)).length;
        if (below > 0) {
          toast(
            `Cannot delete ${name}: it contains ${below} item(s). Move or delete its contents first.`,
            "warning",
          );
          return false;
        }
      }
      const note = kind === "folder" ? folderNoteOf(path) : null;
      const affected = (tabPath: string) =>
        isInside(tabPath, path) || tabPath === note;
      const dirty = ref.current.session.tabsRef.current.filter(
        (tab) => tab.dirty && affected(tab.path),
      ).length;
      const { dialogs } = ref.current;
      const ask = {
        title: trashLabel,
        confirmLabel: trashLabel,
        destructive: true,
      };
      if (
        dirty > 0 &&
        !(await dialogs.confirmDialog(
          `${dirty} open tab(s) have unsaved changes. ${trashLabel} anyway?`,
          ask,
        ))
      )
        return false;
      const question =
        kind === "folder"
          ? `Delete the empty folder ${name}${note ? " and its folder note" : ""}?`
          : browser
            ? `Delete ${name} from this browser-opened universe?`
            : `${trashLabel} ${name}?`;
      if (!(await dialogs.confirmDialog(question, ask))) return false;
      try {
        await storage.trashVaultPath(vault, path, {
          requireEmpty: kind === "folder",
        });
      } catch (error) {
        // Nothing was deleted: the item stays where it was.
        toast(
          `Could not move ${name} to the Trash: ${errorText(error)}`,
          "error",
        );
        return false;
      }
      if (note)
        await storage
          .trashVaultPath(vault, note, { requireEmpty: false })
          .catch((error) =>
            toast(
              `Folder deleted, but its folder note could not be removed: ${errorText(error)}`,
              "warning",
            ),
          );
      const { session, setSettings, setSelectedPath, selectedPath } =
        ref.current;
      session.setTabs((tabs) => tabs.filter((tab) => !affected(tab.path)));
      if (selectedPath && affected(selectedPath)) setSelectedPath(null);
      setSelection((current) => current.filter((item) => !affected(item)));
      setImagePreviewPath((current) =>
        current !== null && affected(current) ? null : current,
      );
      const root = vaultIndex.rootPath;
      setSettings((current) => {
        const explorer = current.explorer;
        const focused = explorer.focusedFoldersByUniverse[root];
        const focusedByUniverse = { ...explorer.focusedFoldersByUniverse };
        if (typeof focused === "string" && isInside(focused, path))
          delete focusedByUniverse[root];
        return {
          ...current,
          explorer: {
            ...explorer,
            favorites: explorer.favorites.filter(
              (item) => !isInside(item, path),
            ),
            customIcons: dropIconsUnder(explorer.customIcons, path),
            focusedFoldersByUniverse: focusedByUniverse,
          },
        };
      });
      await ref.current.reloadVault();
      toast(
        `${kind === "folder" ? "Folder" : "File"} ${(browser ? "Deleted." : labels.trashDone).toLowerCase()}`,
        "success",
      );
      return true;
    },
    [],
  );

  // ---- creation

  const createPage = async (
    folder: string,
    name: string,
    fileName: string,
    failure: string,
  ): Promise<string | null> => {
    const vault = target();
    const vaultIndex = index();
    if (!vault || !vaultIndex) return null;
    const path = joinPath(folder, fileName);
    if (refuseExisting(path)) return null;
    await storage.saveVaultFile(
      vault,
      path,
      newPageText(vaultIndex, name),
      null,
      failure,
    );
    return path;
  };

  const openCreated = async (path: string) => {
    await ref.current.reloadVault(path);
    ref.current.openPath(path);
  };

  const createNote = useCallback(async () => {
    const answer = await askName("New note", "Note name");
    if (!answer) return;
    try {
      const selected = ref.current.selectedPath;
      const folder =
        selected === null
          ? ""
          : fileExists(selected)
            ? parentPath(selected)
            : selected;
      const slug = toSlug(answer);
      if (!slug) return;
      const path = await createPage(
        folder,
        answer,
        `${slug}.md`,
        "Could not create note.",
      );
      if (!path) return;
      await openCreated(path);
      toast(`Created ${answer}.`, "success");
    } catch (error) {
      ref.current.fail(errorText(error));
    }
  }, []);

  const createTemplate = useCallback(async () => {
    const answer = await ref.current.dialogs.promptDialog(
      "New template type",
      "Template type",
    );
    const type = toSlug(answer ?? "");
    if (!type) return;
    const vault = target();
    if (!vault) return;
    const path = `.orvanel/templates/${type}.md`;
    try {
      if (refuseExisting(path)) return;
      await storage.saveVaultFile(
        vault,
        path,
        newTemplateText(type),
        null,
        "Could not create template.",
      );
      await openCreated(path);
      toast(`Created template: ${type}.`, "success");
    } catch (error) {
      ref.current.fail(errorText(error));
    }
  }, []);

  const createFolderNote = async (folder: string) => {
    const vault = target();
    const vaultIndex = index();
    if (!vault || !vaultIndex) return;
    const name = getBaseName(folder);
    const path = `${folder}.md`;
    // An existing note is opened; creating never writes over a file.
    if (fileExists(path)) {
      ref.current.openPath(path);
      return;
    }
    try {
      await storage.saveVaultFile(
        vault,
        path,
        buildFolderNoteContent(name),
        null,
        "Could not create folder description.",
      );
      await openCreated(path);
      toast(`Created folder description: ${name}.md`, "success");
    } catch (error) {
      ref.current.fail(errorText(error));
    }
  };

  const deleteFolderNote = async (folder: string) => {
    const vault = target();
    const note = folderNoteOf(folder);
    if (!vault || !note) return;
    const name = getBaseName(note);
    const { dialogs, session } = ref.current;
    const ask = {
      title: "Delete folder note",
      confirmLabel: "Delete",
      destructive: true,
    };
    const dirty = session.tabsRef.current.some(
      (tab) => tab.path === note && tab.dirty,
    );
    if (
      dirty &&
      !(await dialogs.confirmDialog(
        `${name} has unsaved changes. Delete the folder note anyway?`,
        ask,
      ))
    )
      return;
    if (
      !(await dialogs.confirmDialog(
        `Delete ${name}? The folder and everything inside it will remain.`,
        ask,
      ))
    )
      return;
    await storage.trashVaultPath(vault, note, { requireEmpty: false });
    session.setTabs((tabs) => tabs.filter((tab) => tab.path !== note));
    if (ref.current.selectedPath === note) ref.current.setSelectedPath(folder);
    await ref.current.reloadVault(folder);
    toast("Folder note deleted. The folder was kept.", "success");
  };

  const convertFolderNoteToNote = async (folder: string) => {
    const vault = target();
    const note = folderNoteOf(folder);
    if (!vault || !note) return;
    const name = getBaseName(note);
    const moved = joinPath(folder, name);
    if (anyExists(moved)) {
      toast(`Cannot convert: ${moved} already exists.`, "warning");
      return;
    }
    const confirmed = await ref.current.dialogs.confirmDialog(
      `Convert ${name} into a normal note inside ${getBaseName(folder)}?`,
      { title: "Convert to normal note", confirmLabel: "Convert" },
    );
    if (!confirmed) return;
    try {
      const text =
        index()?.files.find((file) => file.relativePath === note)?.content ??
        "";
      // Worked out first: a block that cannot be read stops the conversion before anything moves.
      const converted = withFrontmatterValues(text, {
        folder: undefined,
        type: "concept",
      });
      await storage.moveVaultPath(vault, note, folder, "file");
      await storage.saveVaultFile(
        vault,
        moved,
        converted,
        null,
        "Could not update the note's frontmatter.",
      );
      await applyChanges(
        [{ fromPath: note, toPath: moved, mode: "single" }],
        moved,
      );
      toast(`Converted ${name} to a normal note.`, "success");
    } catch (error) {
      toast(`Could not convert ${name}: ${errorText(error)}`, "error");
    }
  };

  const convertNoteToFolderNote = async (path: string) => {
    const vault = target();
    if (!vault) return;
    const name = getBaseName(path);
    const folder = parentPath(path);
    if (!folder) {
      toast(
        "This note is already at the top level of the universe.",
        "warning",
      );
      return;
    }
    const folderName = getBaseName(folder);
    if (folderNoteOf(folder)) {
      toast(`${folderName} already has a folder note.`, "warning");
      return;
    }
    const future = `${folder}.md`;
    if (anyExists(future)) {
      toast(`Cannot convert: ${future} already exists.`, "warning");
      return;
    }
    const confirmed = await ref.current.dialogs.confirmDialog(
      `Convert ${name} into the folder note for "${folderName}"? It will move to ${future}.`,
      { title: "Convert to folder note", confirmLabel: "Convert" },
    );
    if (!confirmed) return;
    try {
      const text =
        index()?.files.find((file) => file.relativePath === path)?.content ??
        "";
      const converted = withFrontmatterValues(text, {
        type: "folder-description",
        folder: folderName,
      });
      let current = path;
      if (name !== `${folderName}.md`)
        current = await storage.renameVaultPath(
          vault,
          path,
          `${folderName}.md`,
          "file",
        );
      await storage.saveVaultFile(
        vault,
        current,
        converted,
        null,
        "Could not update the note's frontmatter.",
      );
      await storage.moveVaultPath(vault, current, parentPath(folder), "file");
      await applyChanges(
        [{ fromPath: path, toPath: future, mode: "single" }],
        future,
      );
      toast(`Converted to the folder note for "${folderName}".`, "success");
    } catch (error) {
      toast(`Could not convert ${name}: ${errorText(error)}`, "error");
    }
  };

  // ---- renames

  /**
   * A folder renamed with its folder note, whose name, folder and heading follow. The note's plan is made
   * first, so a clash stops the rename before anything moves.
   */
  const renameFolder = async (
    vault: VaultTarget,
    folder: string,
    answer: string,
  ): Promise<PathChange[]> => {
    const plan = planFolderNoteRename(index()!, folder, answer);
    await storage.renameVaultPath(vault, folder, answer, "folder");
    const changes: PathChange[] = [
      {
        fromPath: folder,
        toPath: joinPath(parentPath(folder), answer),
        mode: "tree",
      },
    ];
    if (plan) {
      if (plan.newDescriptionPath !== plan.oldDescriptionPath)
        await storage.renameVaultPath(
          vault,
          plan.oldDescriptionPath,
          plan.newFileName,
          "file",
        );
      await storage.saveVaultFile(
        vault,
        plan.newDescriptionPath,
        plan.content,
        null,
        "Could not update folder description.",
      );
      changes.push(plan.change);
    }
    return changes;
  };

  /**
   * Renames a note (also from the editor's name field), with the folder it describes, and rewrites its name,
   * folder and first heading. A failed step undoes the steps already taken.
   */
  const renameDocument = useCallback(
    async (path: string, name: string): Promise<NoteRenamePlan> => {
      const vault = target();
      const vaultIndex = index();
      if (!vault || !vaultIndex)
        throw new Error("Open a universe before renaming a document.");
      const file = vaultIndex.files.find((item) => item.relativePath === path);
      if (!file) throw new Error(`Document not found: ${path}`);
      flushPendingText(path);
      const tab = ref.current.session.tabsRef.current.find(
        (candidate) => candidate.path === path,
      );
      // Never older than the disk: an inspector edit may have been written since the index was read.
      const diskText = lastKnownDiskText(file, tab);
      const plan = planNoteRename(
        vaultIndex,
        path,
        name,
        diskText,
        tab?.rawMarkdown ?? diskText,
      );
      const folderMoves =
        plan.folderPath !== undefined && plan.newFolderPath !== plan.folderPath;
      const noteMoves = plan.newNotePath !== path;
      if (!folderMoves && !noteMoves && plan.oldName === plan.newName)
        return plan;
      let folderRenamed = false;
      let noteRenamed = false;
      try {
        if (folderMoves) {
          await storage.renameVaultPath(
            vault,
            plan.folderPath!,
            plan.newName,
            "folder",
          );
          folderRenamed = true;
        }
        if (noteMoves) {
          await storage.renameVaultPath(vault, path, plan.newFileName, "file");
          noteRenamed = true;
        }
        await storage.saveVaultFile(
          vault,
          plan.newNotePath,
          plan.diskContent,
          null,
          "Could not update the renamed document.",
        );
      } catch (error) {
        try {
          if (noteRenamed) {
            await storage.renameVaultPath(
              vault,
              plan.newNotePath,
              getBaseName(path),
              "file",
            );
            await storage.saveVaultFile(
              vault,
              path,
              diskText,
              null,
              "Could not save file.",
            );
          }
          if (folderRenamed)
            await storage.renameVaultPath(
              vault,
              plan.newFolderPath!,
              getBaseName(plan.folderPath!),
              "folder",
            );
        } catch {
          throw new Error(
            "Rename failed and Halvenmoor could not fully restore the original paths.",
            { cause: error },
          );
        }
        throw error;
      }
      followPathChanges(plan.changes);
      await ref.current.reloadVault(plan.newNotePath, plan.changes);
      ref.current.session.setTabs((tabs) =>
        tabs.map((open) =>
          open.path === plan.newNotePath
            ? {
                ...open,
                rawMarkdown: plan.liveContent,
                savedMarkdown: plan.diskContent,
                dirty: plan.liveContent !== plan.diskContent,
              }
            : open,
        ),
      );
      return plan;
    },
    [],
  );

  const renameItem = async (path: string, kind: EntryKind) => {
    const vault = target();
    if (!vault) return;
    const markdown = kind === "file" && path.endsWith(".md");
    const current = markdown ? editableName(path) : getBaseName(path);
    const typed = await ref.current.dialogs.promptDialog(
      "New name:",
      "new name",
      current,
    );
    if (typed === null) return;
    const normalised = normalizeNoteName(typed);
    if (normalised === current || !normalised) return;
    if (markdown) {
      const plan = await renameDocument(path, normalised);
      recordAction({
        type: "rename",
        data: { oldPath: path, newPath: plan.newNotePath, kind },
      });
      toast(`Renamed ${current} to ${plan.newName}.`, "success");
      return;
    }
    const newName = typed.trim();
    const problem = nameProblem(newName);
    if (problem) {
      toast(problem, "warning");
      return;
    }
    const newPath = joinPath(parentPath(path), newName);
    if (anyExists(newPath)) {
      toast(
        `A ${kind === "folder" ? "folder" : "file"} already exists at ${newPath}.`,
        "warning",
      );
      return;
    }
    const changes =
      kind === "folder"
        ? await renameFolder(vault, path, newName)
        : [
            {
              fromPath: path,
              toPath: await storage.renameVaultPath(
                vault,
                path,
                newName,
                "file",
              ),
              mode: "single" as const,
            },
          ];
    recordAction({ type: "rename", data: { oldPath: path, newPath, kind } });
    await applyChanges(changes, kind === "file" ? newPath : null);
    toast(`Renamed ${current}.`, "success");
  };

  // ---- undo and redo: the steps the history goes back and forth by

  steps.current = {
    ready: () => target() !== null && index() !== null,
    movePath,
    trashPath,
    renameBack: async ({ oldPath, newPath, kind }) => {
      const vault = target();
      if (!vault) return;
      // A folder goes back the way it came, with its folder note.
      const changes =
        kind === "folder"
          ? await renameFolder(vault, newPath, getBaseName(oldPath))
          : [
              {
                fromPath: newPath,
                toPath: await storage.renameVaultPath(
                  vault,
                  newPath,
                  getBaseName(oldPath),
                  "file",
                ),
                mode: "single" as const,
              },
            ];
      await applyChanges(changes);
    },
    toast,
  };

  // ---- favourites

  const toggleFavorite = useCallback((path: string) => {
    ref.current.setSettings((current) => {
      const favorites = current.explorer.favorites;
      const next = favorites.includes(path)
        ? favorites.filter((item) => item !== path)
        : [...favorites, path];
      return { ...current, explorer: { ...current.explorer, favorites: next } };
    });
  }, []);

  const { setCustomIcon } = useExplorerIcons(ref);

  // ---- the image preview

  const { persistImageFile, requestImage } = useExplorerImages(ref);

  /** Images open in the preview; every other file in its tab. */
  const selectPath = useCallback((path: string) => {
    if (isImagePath(path)) {
      ref.current.setSelectedPath(path);
      setImagePreviewPath(path);
    } else ref.current.openPath(path);
  }, []);
  const closeImagePreview = useCallback(() => setImagePreviewPath(null), []);

  // ---- the context menu's actions

  const explorerAction = useCallback(
    async (
      action: ExplorerActionId,
      path: string,
      kind: TargetKind,
      templateType?: string,
    ) => {
      const vault = target();
      const vaultIndex = index();
      if (!vault || !vaultIndex) return;
      const folder = kind === "file" ? parentPath(path) : path;
      const itemKind: EntryKind = kind === "file" ? "file" : "folder";
      try {
        switch (action) {
          case "open":
          case "openInNewTab":
          case "preview":
            selectPath(path);
            return;
          case "newBlankPage": {
            const answer = await askName("Enter page name:");
            if (!answer) return;
            const fileName = pageFileName(answer);
            const created = await createPage(
              folder,
              fileName.replace(/\.md$/, ""),
              fileName,
              "Could not create page.",
            );
            if (!created) return;
            recordAction({
              type: "create",
              data: { path: created, kind: "file", parentPath: folder },
            });
            await openCreated(created);
            toast(`Created blank page: ${fileName}`, "success");
            return;
          }
          case "newPageFromTemplate": {
            if (!templateType) return;
            const answer = await askName(`Enter ${templateType} name:`);
            if (!answer) return;
            const created = joinPath(folder, `${toSlug(answer)}.md`);
            if (refuseExisting(created)) return;
            await storage.createVaultEntity(vault, {
              parentPath: folder,
              entityType: templateType,
              name: answer,
              browserPath: created,
              browserContent: renderEntityTemplate(
                vaultIndex,
                templateType,
                answer,
              ),
            });
            recordAction({
              type: "create",
              data: { path: created, kind: "file", parentPath: folder },
            });
            await openCreated(created);
            toast(`Created ${templateType}: ${answer}`, "success");
            return;
          }
          case "newFolder": {
            const answer = await askName("Enter folder name:");
            if (!answer) return;
            const created = joinPath(folder, answer);
            if (refuseExisting(created)) return;
            await storage.createVaultFolder(vault, created);
            recordAction({
              type: "create",
              data: { path: created, kind: "folder", parentPath: folder },
            });
            await ref.current.reloadVault();
            ref.current.session.setExpanded(
              (expanded) =>
                new Set([...expanded, folder, created].filter(Boolean)),
            );
            ref.current.setSelectedPath(created);
            toast(`Created folder: ${answer}`, "success");
            return;
          }
          case "rename":
            await renameItem(path, itemKind);
            return;
          case "duplicate": {
            const name = duplicateName(path, itemKind, anyExists);
            const copy = await storage.duplicateVaultPath(
              vault,
              path,
              itemKind,
              joinPath(parentPath(path), name),
            );
            recordAction({
              type: "duplicate",
              data: { sourcePath: path, newPath: copy, kind: itemKind },
            });
            await ref.current.reloadVault(copy);
            toast("Duplicated item.", "success");
            return;
          }
          case "move": {
            const answer = await ref.current.dialogs.promptDialog(
              "Move to folder path:",
              "folder path",
              parentPath(path),
            );
            if (answer === null) return;
            await movePath(
              path,
              answer.trim().replace(/^\/+|\/+$/g, ""),
              itemKind,
            );
            return;
          }
          case "trash":
            if (await trashPath(path, itemKind))
              recordAction({
                type: "delete",
                data: { path, kind: itemKind, canRestore: false },
              });
            return;
          case "reveal": {
            if (vault.kind === "browser")
              throw new Error(
                `${labels.revealItem} is only available in the desktop app.`,
              );
            const absolute = vaultIndex.files.find(
              (file) => file.relativePath === path,
            )?.absolutePath;
            await storage.revealPath(
              vault,
              kind === "empty"
                ? null
                : (absolute ?? `${vaultIndex.rootPath}/${path}`),
            );
            return;
          }
          case "refresh":
            await ref.current.reloadVault();
            return;
          case "collapseAll":
            ref.current.onCollapseAll?.();
            return;
          case "toggleFavorite":
            toggleFavorite(path);
            return;
          case "changeIcon":
            ref.current.onChangeIcon?.(path);
            return;
          case "editFolderDescription":
            await createFolderNote(path);
            return;
          case "deleteFolderDescription":
            await deleteFolderNote(path);
            return;
          case "convertFolderDescriptionToNote":
            await convertFolderNoteToNote(path);
            return;
          case "convertNoteToFolderDescription":
            await convertNoteToFolderNote(path);
            return;
          default:
            return;
        }
      } catch (error) {
        ref.current.fail(`[${action}] ${errorText(error)}`);
      }
    },
    [movePath, trashPath, recordAction, toggleFavorite],
  );

  return {
    history,
    selection,
    imagePreviewPath,
    selectPath,
    closeImagePreview,
    setSelection,
    explorerAction,
    movePath,
    moveSelection,
    trashPath,
    undoExplorerAction,
    redoExplorerAction,
    renameDocument,
    createNote,
    createTemplate,
    persistImageFile,
    requestImage,
    toggleFavorite,
    setCustomIcon,
    recordAction,
  };
}

export type ExplorerOperations = ReturnType<typeof useExplorerOperations>;
