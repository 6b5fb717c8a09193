// The documents group while no document is open: a search of the universe, and either the selected
// folder's note or the ways to start.
import { Search } from "lucide-react";
import "./chrome.css";
import type { EmptyDocumentsState } from "./emptyDocuments";

export interface EmptyDocumentsProps {
  universeName: string;
  state: EmptyDocumentsState;
  onSearch(): void;
  onOpenFolderNote(path: string): void;
  onCreateFolderNote(folderPath: string): void;
  onNewNote(): void;
  onNewFolder(): void;
  onOpenUniverse(): void;
}

export function EmptyDocuments(props: EmptyDocumentsProps) {
  const { state } = props;
  return (
    <div className="hm-empty-documents">
      <div className="hm-explore">
        <span>Explore {props.universeName}</span>
        <button
          type="button"
          className="vorne-button"
          title="Open Command Palette"
          onClick={props.onSearch}
        >
          <Search size={14} aria-hidden="true" /> Search
        </button>
      </div>
      {state.kind === "folder" ? (
        <>
          <h2>Folder: {state.name}</h2>
          <p>View or create a note to describe this folder's contents.</p>
          {state.note &&
            (state.note.exists ? (
              <button
                type="button"
                className="vorne-button primary"
                onClick={() => props.onOpenFolderNote(state.note!.path)}
              >
                Edit folder note
              </button>
            ) : (
              <button
                type="button"
                className="vorne-button primary"
                onClick={() => props.onCreateFolderNote(state.folderPath)}
              >
                Create folder note
              </button>
            ))}
        </>
      ) : (
        <>
          <h2>No document selected</h2>
          <p>Select a file from the explorer or start a new note.</p>
          <div className="hm-home-actions">
            <button
              type="button"
              className="vorne-button primary"
              data-onboarding-target="halvenmoor.create-note"
              onClick={props.onNewNote}
            >
              New note
            </button>
            <button
              type="button"
              className="vorne-button"
              data-onboarding-target="halvenmoor.create-folder"
              onClick={props.onNewFolder}
            >
              New folder
            </button>
            <button
              type="button"
              className="vorne-button"
              onClick={props.onOpenUniverse}
            >
              Open universe
            </button>
            <button
              type="button"
              className="vorne-button"
              data-onboarding-target="halvenmoor.search-files-action"
              onClick={props.onSearch}
            >
              Search files
            </button>
          </div>
        </>
      )}
    </div>
  );
}
