// The shortcut list of the settings panel: a key press in a field becomes that command's shortcut.
import { useState } from "react";
import {
  commandDefinitions,
  defaultKeybindings,
  getCommandShortcut,
  type Keybinding,
} from "../../model/editorCommands";
import { assignShortcut, shortcutFromKeyPress } from "../keybindingEditing";

export function KeyboardShortcuts({
  keybindings,
  onChange,
}: {
  keybindings: readonly Keybinding[];
  onChange(next: Keybinding[]): void;
}) {
  const [error, setError] = useState<string | null>(null);
  const assign = (commandId: string, shortcut: string) => {
    const result = assignShortcut(keybindings, commandId, shortcut);
    if ("error" in result) {
      setError(result.error);
      return;
    }
    setError(null);
    onChange(result.keybindings);
  };
  return (
    <section className="hm-settings-shortcuts shortcut-list">
      <h3>Keyboard Shortcuts</h3>
      <p>Focus a shortcut field and press the desired keys.</p>
      <button type="button" onClick={() => onChange([...defaultKeybindings])}>
        Reset defaults
      </button>
      {error && (
        <p className="hm-settings-error settings-error" role="alert">
          {error}
        </p>
      )}
      {commandDefinitions.map((definition) => (
        <label key={definition.id} className="hm-settings-row shortcut-row">
          <span>{definition.label}</span>
          <input
            type="text"
            placeholder="Unassigned"
            value={getCommandShortcut(definition.id, keybindings)}
            onKeyDown={(event) => {
              // Plain typing and editing keys edit the text; a press with a modifier or a named key is captured.
              const named =
                event.key.length > 1 &&
                ![
                  "Backspace",
                  "Delete",
                  "ArrowLeft",
                  "ArrowRight",
                  "Tab",
                ].includes(event.key);
              if (!(event.ctrlKey || event.metaKey || event.altKey || named))
                return;
              event.preventDefault();
              assign(definition.id, shortcutFromKeyPress(event));
            }}
            onChange={(event) => assign(definition.id, event.target.value)}
          />
        </label>
      ))}
    </section>
  );
}
