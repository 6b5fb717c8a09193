// What the documents panel offers while no document is open: the selected folder's note, or the
// ways to start.
import { getFolderNoteInfo } from "../model/fileTree";
import type { VaultFile } from "../../universe/vaultSnapshot";

export type EmptyDocumentsState =
  | { readonly kind: "start" }
  | {
      readonly kind: "folder";
      readonly folderPath: string;
      /** "Root" for the universe folder itself. */
      readonly name: string;
      /** Absent while folder notes are off. */
      readonly note?: { readonly path: string; readonly exists: boolean };
    };

export function emptyDocumentsState(
  index: {
    readonly rootPath: string;
    readonly files: readonly VaultFile[];
    readonly directories: readonly string[];
  },
  selectedPath: string | null,
  folderNotesEnabled: boolean,
): EmptyDocumentsState {
  if (selectedPath === null) return { kind: "start" };
  if (selectedPath !== "" && !index.directories.includes(selectedPath))
    return { kind: "start" };
  const info = getFolderNoteInfo(index, selectedPath);
  return {
    kind: "folder",
    folderPath: selectedPath,
    name: selectedPath === "" ? "Root" : info.folderName,
    note: folderNotesEnabled
      ? { path: info.descriptionPath, exists: info.hasDescription }
      : undefined,
  };
}
