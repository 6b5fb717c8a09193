/** An event overview's cover tools and description editor. */
import { ImagePlus, Upload } from "lucide-react";
import { useEffect, useState } from "react";
import { CONTROL, stopPointer, type EventEditor } from "./nodeEditors";
import { usePopover } from "./usePopover";

export function CoverTools({ editor }: { editor: EventEditor }) {
  const popover = usePopover<HTMLDivElement>(() =>
    editor.onAuxiliaryPanelChange("coverImage", false),
  );
  const open = editor.coverImageOpen === true;
  // The panel's open state is stored with the node; the popover hook only listens while it is open.
  useEffect(() => popover.setOpen(open), [open]); // eslint-disable-line react-hooks/exhaustive-deps
  return (
    <div
      className={`event-cover-tools ${CONTROL}`}
      ref={popover.ref}
      onPointerDown={stopPointer}
    >
      <button
        type="button"
        className={`beat-pocket-toggle ${CONTROL}`}
        aria-label={
          editor.coverImage ? "Edit event cover image" : "Add event cover image"
        }
        aria-expanded={open}
        onClick={() =>
          editor.coverImage
            ? editor.onCoverImageUpdate(undefined)
            : editor.onAuxiliaryPanelChange("coverImage", !open)
        }
      >
        <ImagePlus size={14} aria-hidden="true" />
      </button>
      {open && !editor.coverImage && (
        <div
          className="event-cover-panel"
          role="group"
          aria-label="Cover image"
        >
          <select
            className={CONTROL}
            aria-label="Cover image"
            value=""
            onChange={(event) =>
              event.target.value &&
              editor.onCoverImageUpdate(event.target.value)
            }
          >
            <option value="">Choose an image…</option>
            {editor.imageAssets.map((asset) => (
              <option key={asset.id} value={asset.id}>
                {asset.name}
              </option>
            ))}
          </select>
          {editor.onImportCoverImage && (
            <button
              type="button"
              className={CONTROL}
              onClick={editor.onImportCoverImage}
            >
              <Upload size={14} aria-hidden="true" /> Upload a PNG or JPEG image
            </button>
          )}
        </div>
      )}
    </div>
  );
}

export function EventDescription({
  editor,
  description,
}: {
  editor?: EventEditor;
  description: string;
}) {
  const [text, setText] = useState(description);
  useEffect(() => setText(description), [description]);
  if (!editor)
    return description ? (
      <p className="event-description">{description}</p>
    ) : null;
  const open = editor.descriptionOpen === true;
  return (
    <div
      className={`event-description-area ${CONTROL}`}
      onPointerDown={stopPointer}
    >
      {open ? (
        <textarea
          className={`event-description-input ${CONTROL}`}
          aria-label="Event description"
          placeholder="Describe this event…"
          value={text}
          onChange={(event) => setText(event.target.value)}
          onKeyDown={(event) => event.stopPropagation()}
          onBlur={() =>
            text !== description && editor.onDescriptionUpdate(text)
          }
        />
      ) : (
        description && <p className="event-description">{description}</p>
      )}
      <button
        type="button"
        className={`event-description-toggle ${CONTROL}`}
        onClick={() => editor.onAuxiliaryPanelChange("description", !open)}
      >
        {open
          ? "Hide event description"
          : description
            ? "Show event description"
            : "Add event description"}
      </button>
    </div>
  );
}
