/** The speaker menu of a speech beat or a dialogue trigger: narrator, unknown speaker and the event's entities. */
import { Box, Package, User } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { speakerLabel, UNKNOWN_SPEAKER_ID } from "../model/speakers";
import { CONTROL, stopPointer, type SpeakerOptionView } from "./nodeEditors";
import { speakerCandidates, type SpeakerGroup } from "./speakerCandidates";
import { usePopover } from "./usePopover";

const GROUP_ICONS: Record<SpeakerGroup, typeof User> = {
  Characters: User,
  Items: Package,
  "Other entities": Box,
};

export interface SpeakerSelectorProps {
  readonly value?: string;
  readonly options: readonly SpeakerOptionView[];
  readonly presentEntityIds: readonly string[];
  readonly onChange: (id: string | undefined) => void;
  readonly onVariantChange?: (id: string) => void;
  readonly onClose?: () => void;
  readonly onCanvasInteraction?: () => void;
}

export function SpeakerSelector(props: SpeakerSelectorProps) {
  const { value, options, presentEntityIds, onChange, onClose } = props;
  const [search, setSearch] = useState("");
  const popover = usePopover<HTMLDivElement>(() => {
    setSearch("");
    onClose?.();
  });
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (popover.open) field.current?.focus();
  }, [popover.open]);
  const chosen = options.find((option) => option.id === value);
  const groups = speakerCandidates(options, presentEntityIds, search);
  const candidates = groups.flatMap((group) => group.options);
  const pick = (id: string | undefined) => {
    onChange(id);
    popover.setOpen(false);
    setSearch("");
    onClose?.();
  };
  return (
    <div
      className={`speech-beat-speaker-selector ${CONTROL}`}
      ref={popover.ref}
      onPointerDown={stopPointer}
    >
      <button
        type="button"
        className={`speech-beat-menu-trigger speech-beat-speaker ${CONTROL}`}
        aria-label={`Character: ${speakerLabel(value, chosen?.label)}`}
        aria-expanded={popover.open}
        onClick={() => {
          props.onCanvasInteraction?.();
          popover.setOpen(!popover.open);
        }}
      >
        <span>{speakerLabel(value, chosen?.label)}</span>
        <span aria-hidden="true">⌄</span>
      </button>
      {popover.open && (
        <div
          className="speech-beat-speaker-menu"
          role="dialog"
          aria-label="Select a speaker"
        >
          <input
            ref={field}
            type="search"
            className={CONTROL}
            placeholder="Search speaker…"
            value={search}
            onChange={(event) => setSearch(event.target.value)}
            onKeyDown={(event) => {
              event.stopPropagation();
              if (event.key === "Enter" && candidates.length === 1)
                pick(candidates[0].id);
              if (event.key === "Escape") {
                popover.setOpen(false);
                setSearch("");
                onClose?.();
              }
            }}
          />
          <button type="button" role="option" onClick={() => pick(undefined)}>
            Narrator
          </button>
          <button
            type="button"
            role="option"
            onClick={() => pick(UNKNOWN_SPEAKER_ID)}
          >
            Unknown speaker
          </button>
          {groups.map(({ group, options: members }) => {
            const Icon = GROUP_ICONS[group];
            return (
              <div
                key={group}
                className="speaker-group"
                role="group"
                aria-label={group}
              >
                <span className="speaker-group-label">{group}</span>
                {members.map((option) => (
                  <button
                    key={option.id}
                    type="button"
                    role="option"
                    aria-selected={option.id === value}
                    onClick={() => pick(option.id)}
                  >
                    {option.portraitUrl ? (
                      <img src={option.portraitUrl} alt="" />
                    ) : (
                      <Icon size={14} aria-hidden="true" />
                    )}
                    <span className="speaker-option-label">{option.label}</span>
                    <span className="speaker-option-kind">{option.kind}</span>
                  </button>
                ))}
              </div>
            );
          })}
          {candidates.length === 0 && (
            <p className="speaker-empty">
              {search.trim()
                ? `No speakers match "${search}"`
                : "No entities present in this event yet. Search to add one."}
            </p>
          )}
        </div>
      )}
    </div>
  );
}
