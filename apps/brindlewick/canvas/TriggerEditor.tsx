/** A dialogue trigger's editor: who starts the dialogue and with which action. */
import {
  CONTROL,
  stopPointer,
  type DialogueTriggerEditor,
} from "./nodeEditors";
import { SpeakerSelector } from "./SpeakerSelector";

export function TriggerEditor({ editor }: { editor: DialogueTriggerEditor }) {
  return (
    <div
      className={`dialogue-trigger-editor ${CONTROL}`}
      onPointerDown={stopPointer}
    >
      <span className="dialogue-trigger-heading">Trigger</span>
      <SpeakerSelector
        value={editor.selectedCharacterId}
        options={editor.speakerOptions}
        presentEntityIds={editor.presentEntityIds}
        onChange={(id) => id && editor.onCharacterChange(id)}
      />
      <select
        className={CONTROL}
        aria-label="Trigger action"
        value={editor.selectedActionId ?? ""}
        disabled={!editor.selectedCharacterId}
        onChange={(event) =>
          editor.onActionChange(event.target.value || undefined)
        }
      >
        <option value="">Choose action…</option>
        {editor.triggerActions.map((action) => (
          <option key={action.id} value={action.id}>
            {action.label}
          </option>
        ))}
      </select>
    </div>
  );
}
