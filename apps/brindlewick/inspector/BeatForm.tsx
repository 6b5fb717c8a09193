import { useState } from "react";
import {
  updateDialogueBeat,
  updateEventBeat,
  updateScriptBlock,
} from "../model/editOperations";
import {
  canonicalizeLocale,
  getBlockTranslations,
  localeDisplayName,
  localeList,
  pickLocalizedText,
  scriptTextKey,
  setLocalizedText,
} from "../model/localisation";
import type { DialogueBeat, ScriptBlock, StoryEvent } from "../model/project";
import { CANVAS_COMMIT } from "./inspectorCommit";
import {
  chooseBeatSpeaker,
  chooseBeatVariant,
} from "../model/canvasRules/nodeEdits";
import { listCanonVariants, UNKNOWN_SPEAKER_ID } from "../model/speakers";
import { SpeakerPicker } from "./SpeakerPicker";
import { locationEntities } from "../model/logicCapabilities";
import type { FormContext } from "./formContext";
import {
  DraftTextArea,
  Field,
  InDevelopmentPlaceholder,
  InspectorSubtabs,
  TextField,
} from "./formParts";

export interface BeatFormProps {
  readonly context: FormContext;
  readonly event: StoryEvent;
  readonly beat: DialogueBeat;
  readonly block: ScriptBlock;
  readonly scriptId: string;
  readonly dialogueId?: string;
  readonly localeNames?: Readonly<Record<string, string>>;
  readonly onDelete?: () => void;
}

export function BeatForm({
  context,
  event,
  beat,
  block,
  scriptId,
  dialogueId,
  localeNames = {},
  onDelete,
}: BeatFormProps) {
  const { project, commit } = context;
  const catalog = project.localizationCatalog;
  // Without a catalogue the text is written in the root's primary locale: an undetermined one would never
  // reach the block's own text.
  const primary = catalog?.primaryLocale ?? context.primaryLocale;
  const [locale, setLocale] = useState(primary);
  const [tab, setTab] = useState<"content" | "logic">("content");
  const [metadataOpen, setMetadataOpen] = useState(false);
  const speech = beat.kind === "speech";
  const logicLayer = context.canvasLayerMode === "logic";
  const shown = tab === "logic" && !logicLayer ? "content" : tab;
  const updateBeat = (patch: Partial<DialogueBeat>) =>
    void commit(
      CANVAS_COMMIT,
      dialogueId
        ? updateDialogueBeat(project, event.id, dialogueId, beat.id, patch)
        : updateEventBeat(project, event.id, beat.id, patch),
    );
  const locales = localeList(primary, catalog?.locales ?? []);
  const text = pickLocalizedText(
    getBlockTranslations(project, scriptId, block, primary),
    locale,
    primary,
  );
  const speakerId = block.characterRef ?? block.speakerRef;
  const present = event.presentEntityRefs ?? [];
  const locations = locationEntities(project);
  const variants = listCanonVariants(
    project.canonRefs.find((ref) => ref.id === speakerId)?.frontmatter,
  );
  return (
    <section
      className="inspector-section"
      aria-label={speech ? "Speech Beat" : "Direction Beat"}
    >
      <InspectorSubtabs
        tabs={[
          ["content", "Content"],
          ...(logicLayer ? ([["logic", "Logic"]] as const) : []),
        ]}
        active={shown}
        onChange={setTab}
      />
      <h3>{speech ? "Speech Beat" : "Direction Beat"}</h3>
      {shown === "logic" ? (
        <InDevelopmentPlaceholder title="Speech beat logic" />
      ) : (
        <>
          {speech ? (
            <SpeakerPicker
              refs={project.canonRefs}
              present={present}
              value={speakerId}
              onChange={(characterRef) => {
                const address = {
                  eventId: event.id,
                  dialogueId,
                  beatId: beat.id,
                };
                // Clearing also drops an older speaker field, or it would show again.
                const cleared = characterRef
                  ? project
                  : updateScriptBlock(project, scriptId, block.id, {
                      speakerRef: undefined,
                    }).project;
                void commit(
                  "Updated speech beat",
                  chooseBeatSpeaker(cleared, address, characterRef),
                );
              }}
            />
          ) : null}
          {speech && variants.length > 1 ? (
            <Field label="Character variant">
              <select
                value={block.characterVariantId ?? "base"}
                onChange={(change) =>
                  void commit(
                    "Updated speech beat",
                    chooseBeatVariant(
                      project,
                      { eventId: event.id, dialogueId, beatId: beat.id },
                      change.target.value,
                    ),
                  )
                }
              >
                {variants.map((variant) => (
                  <option key={variant.id} value={variant.id}>
                    {variant.label}
                  </option>
                ))}
              </select>
            </Field>
          ) : null}
          {speech &&
          speakerId &&
          speakerId !== UNKNOWN_SPEAKER_ID &&
          !present.includes(speakerId) ? (
            <p className="inspector-warning">
              This speaker is not present in the event yet. Choose it from the
              search results to add it automatically.
            </p>
          ) : null}
          <div
            className="inspector-locale-pills"
            role="group"
            aria-label="Text locale"
          >
            <span>{speech ? "Dialogue text" : "Stage direction"}</span>
            {locales.map((tag) => (
              <button
                key={tag}
                type="button"
                aria-pressed={canonicalizeLocale(locale) === tag}
                title={localeDisplayName(tag, localeNames)}
                onClick={() => setLocale(tag)}
              >
                {`${tag === canonicalizeLocale(primary) ? "★ " : ""}${tag.split("-")[0].toUpperCase()}`}
              </button>
            ))}
          </div>
          <DraftTextArea
            aria-label={speech ? "Dialogue text" : "Stage direction"}
            rows={7}
            value={text}
            placeholder={
              speech
                ? "Enter dialogue text..."
                : "Enter stage direction text..."
            }
            onCommit={(next) =>
              void commit(
                CANVAS_COMMIT,
                setLocalizedText(
                  project,
                  scriptTextKey(scriptId, block),
                  locale,
                  next,
                  context.primaryLocale,
                ),
              )
            }
          />
          <details
            open={metadataOpen}
            onToggle={(toggle) => setMetadataOpen(toggle.currentTarget.open)}
          >
            <summary>Metadata</summary>
            <TextField
              label="Director note"
              value={beat.directorNote ?? ""}
              placeholder="Add a note for direction, mood, timing…"
              onCommit={(note) =>
                updateBeat({ directorNote: note === "" ? undefined : note })
              }
            />
            {beat.sceneImage ? (
              <div className="inspector-readonly">
                <span>Scene image</span>
                <strong>
                  {project.assets.find(
                    (asset) => asset.id === beat.sceneImage?.assetId,
                  )?.name ?? "Attached"}
                </strong>
                <button
                  type="button"
                  onClick={() => updateBeat({ sceneImage: undefined })}
                >
                  Remove
                </button>
              </div>
            ) : null}
          </details>
          <Field label="Location override">
            <select
              value={beat.locationRef ?? ""}
              onChange={(change) =>
                updateBeat({ locationRef: change.target.value || undefined })
              }
            >
              <option value="">Use event location</option>
              {locations.map((location) => (
                <option key={location.id} value={location.id}>
                  {`${location.label} · ${location.typeId}`}
                </option>
              ))}
            </select>
          </Field>
          {onDelete ? (
            <button type="button" className="danger" onClick={onDelete}>
              Delete beat
            </button>
          ) : null}
        </>
      )}
    </section>
  );
}
