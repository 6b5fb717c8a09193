// The list of notes offered while a wikilink is typed, and the picker with its own search box.
import { useEffect, useRef, useState } from "react";
import { matchSuggestions, type NoteSuggestion } from "../noteSuggestions";

export interface NotePickerProps {
  readonly suggestions: readonly NoteSuggestion[];
  readonly query: string;
  readonly visual: boolean;
  readonly x: number;
  readonly y: number;
  readonly highlight: number;
  onHighlight(index: number): void;
  onPick(label: string): void;
  /** The writer typed the closing "]]" into the search box: the link is written as typed. */
  onCloseTyped(typed: string): void;
  onClose(): void;
}

export function NotePicker(props: NotePickerProps) {
  const [search, setSearch] = useState(props.query);
  const box = useRef<HTMLInputElement | null>(null);
  useEffect(() => {
    if (props.visual) box.current?.focus();
  }, [props.visual]);
  const query = props.visual ? search : props.query;
  const matches = matchSuggestions(props.suggestions, query);
  const typed = query.trim();
  const highlight = Math.min(props.highlight, Math.max(0, matches.length - 1));

  return (
    <div
      className="hm-note-suggestions note-suggestion-menu"
      style={{ position: "fixed", left: props.x, top: props.y + 8 }}
      onMouseDown={(event) => {
        if (event.target !== box.current) event.preventDefault();
      }}
    >
      {props.visual && (
        <input
          ref={box}
          type="search"
          placeholder="Search notes"
          aria-label="Search notes for wikilink"
          value={search}
          onChange={(event) => {
            const value = event.target.value;
            if (value.includes("]]")) {
              props.onCloseTyped(value);
              return;
            }
            setSearch(value);
            props.onHighlight(0);
          }}
          onKeyDown={(event) => {
            if (event.key === "Enter") {
              event.preventDefault();
              const chosen = matches[highlight];
              if (chosen) props.onPick(chosen.label);
              else if (typed !== "") props.onPick(typed);
            } else if (event.key === "Escape") {
              event.preventDefault();
              props.onClose();
            }
          }}
        />
      )}
      <ul role="listbox" aria-label="Notes">
        {matches.map((note, index) => (
          <li
            key={note.path}
            role="option"
            aria-selected={index === highlight}
            className={index === highlight ? "active" : undefined}
            onMouseEnter={() => props.onHighlight(index)}
            onClick={() => props.onPick(note.label)}
          >
            <span className="hm-note-suggestion-label">{note.label}</span>
            <span className="hm-note-suggestion-path">{note.path}</span>
          </li>
        ))}
      </ul>
      {props.visual && matches.length === 0 && typed !== "" && (
        <button type="button" onClick={() => props.onPick(typed)}>
          Create reference “{typed}”
        </button>
      )}
    </div>
  );
}
