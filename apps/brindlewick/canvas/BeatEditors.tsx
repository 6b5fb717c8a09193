/** The pockets, counter and connector menu of a speech or direction beat's quick editor. */
import { ImagePlus, MessageSquare, Upload } from "lucide-react";
import {
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type RefObject,
} from "react";
import { counterText, fittedFontSize, placeholderForTarget } from "./beatText";
import {
  CONTROL,
  stopPointer,
  type CounterUnit,
  type QuickEditor,
} from "./nodeEditors";
import { usePopover } from "./usePopover";

export function DirectorNotePocket({ editor }: { editor: QuickEditor }) {
  const stored = editor.directorNote ?? "";
  const [text, setText] = useState(stored);
  const open = editor.directorNoteOpen === true;
  useEffect(() => setText(stored), [stored]);
  const commit = () => {
    if (text !== stored) editor.onDirectorNoteUpdate?.(text);
  };
  return (
    <div
      className={`beat-pocket director-note ${CONTROL}`}
      onPointerDown={stopPointer}
    >
      <button
        type="button"
        className={`beat-pocket-toggle ${CONTROL}`}
        aria-label={stored ? "Edit director note" : "Add director note"}
        aria-expanded={open}
        onClick={() => editor.onAuxiliaryPanelChange?.("directorNote", !open)}
      >
        {stored ? "✎" : "+"}
      </button>
      {open && (
        <div
          className="beat-pocket-panel"
          role="group"
          aria-label="Director note"
        >
          <textarea
            className={CONTROL}
            rows={3}
            placeholder="Add a note for direction, mood, timing…"
            value={text}
            onChange={(event) => setText(event.target.value)}
            onBlur={commit}
            onKeyDown={(event) => {
              event.stopPropagation();
              if (event.key !== "Escape") return;
              commit();
              editor.onAuxiliaryPanelChange?.("directorNote", false);
            }}
          />
        </div>
      )}
    </div>
  );
}

export function SceneImagePocket({ editor }: { editor: QuickEditor }) {
  const image = editor.sceneImage;
  const open = editor.sceneImageOpen === true;
  return (
    <div
      className={`beat-pocket scene-image ${CONTROL}`}
      onPointerDown={stopPointer}
    >
      <button
        type="button"
        className={`beat-pocket-toggle ${CONTROL}`}
        aria-label={image ? "Edit scene image" : "Add scene image"}
        aria-expanded={open}
        onClick={() => editor.onAuxiliaryPanelChange?.("sceneImage", !open)}
      >
        <ImagePlus size={14} aria-hidden="true" />
      </button>
      {open && (
        <div
          className="beat-pocket-panel"
          role="group"
          aria-label="Scene image"
        >
          {image ? (
            <figure className="scene-image-figure">
              {image.url && <img src={image.url} alt={image.name} />}
              <button
                type="button"
                className={CONTROL}
                title="Remove scene image"
                aria-label={`Remove ${image.name}`}
                onClick={() => editor.onSceneImageUpdate?.(undefined)}
              >
                ×
              </button>
            </figure>
          ) : (
            <>
              <select
                className={CONTROL}
                aria-label="Use an existing image"
                value=""
                onChange={(event) =>
                  event.target.value &&
                  editor.onSceneImageUpdate?.(event.target.value)
                }
              >
                <option value="">Choose an image…</option>
                {(editor.imageAssets ?? []).map((asset) => (
                  <option key={asset.id} value={asset.id}>
                    {asset.name}
                  </option>
                ))}
              </select>
              <button
                type="button"
                className={CONTROL}
                onClick={editor.onImportSceneImage}
              >
                <Upload size={14} aria-hidden="true" /> Upload a PNG or JPEG
                image
              </button>
            </>
          )}
        </div>
      )}
    </div>
  );
}

export function SpeechCounter({
  editor,
  text,
}: {
  editor: QuickEditor;
  text: string;
}) {
  const counter = editor.textCounter!;
  const popover = usePopover<HTMLDivElement>();
  const preference = editor.counterPreference ?? counter;
  const { label, over } = counterText(text, counter);
  return (
    <div
      className={`speech-beat-counter-area ${CONTROL}`}
      ref={popover.ref}
      onPointerDown={stopPointer}
    >
      <span
        className={`speech-beat-counter${over ? " over" : ""}`}
        title="Right-click to edit the maximum for this universe"
        onContextMenu={(event) => {
          event.preventDefault();
          event.stopPropagation();
          popover.setOpen(true);
        }}
      >
        {label}
      </span>
      {popover.open && (
        <div
          className="speech-beat-counter-popover"
          role="dialog"
          aria-label="Speech beat maximum"
        >
          <label>
            Measure
            <select
              className={CONTROL}
              value={preference.unit}
              onChange={(event) =>
                editor.onCounterPreferenceUpdate?.({
                  unit: event.target.value as CounterUnit,
                })
              }
            >
              <option value="characters">Characters</option>
              <option value="words">Words</option>
            </select>
          </label>
          <label>
            Maximum
            <input
              className={CONTROL}
              type="number"
              min={1}
              max={2000}
              step={1}
              defaultValue={preference.target}
              onKeyDown={(event) => event.stopPropagation()}
              onChange={(event) => {
                const value = Number(event.target.value);
                if (Number.isFinite(value) && value > 0)
                  editor.onCounterPreferenceUpdate?.({ target: value });
              }}
            />
          </label>
          <p className="speech-beat-counter-note">
            {editor.counterPreference?.eventOverride
              ? "This event overrides the universe maximum; edit the event to change it."
              : "Saved with the universe and shared by every speech beat."}
          </p>
        </div>
      )}
    </div>
  );
}

export function NarrativeConnectorMenu({ editor }: { editor: QuickEditor }) {
  const connector = editor.narrativeConnector!;
  const popover = usePopover<HTMLDivElement>();
  const [submenu, setSubmenu] = useState(false);
  const choose = (run: () => void) => {
    popover.setOpen(false);
    run();
  };
  return (
    <div
      className={`narrative-connector ${CONTROL}`}
      ref={popover.ref}
      onPointerDown={stopPointer}
      onMouseLeave={() => popover.setOpen(false)}
    >
      <button
        type="button"
        className={`narrative-connector-toggle ${CONTROL}`}
        aria-label="Add connected node"
        aria-expanded={popover.open}
        onClick={() => {
          setSubmenu(false);
          popover.setOpen(!popover.open);
        }}
      >
        +
      </button>
      {popover.open && (
        <div className="narrative-connector-menu" role="menu">
          <div
            className="narrative-connector-submenu"
            onMouseEnter={() => setSubmenu(true)}
            onMouseLeave={() => setSubmenu(false)}
          >
            <button
              type="button"
              role="menuitem"
              aria-haspopup="menu"
              aria-expanded={submenu}
              onClick={() => setSubmenu((value) => !value)}
            >
              <MessageSquare size={14} aria-hidden="true" /> Dialogue
            </button>
            {submenu && (
              <div
                className="narrative-connector-panel"
                role="menu"
                aria-label="Recent characters"
              >
                <span className="narrative-connector-heading">
                  Recent characters
                </span>
                {connector.dialoguePresets.length === 0 && (
                  <p className="narrative-connector-empty">
                    No connected characters yet.
                  </p>
                )}
                {connector.dialoguePresets.map((preset) => (
                  <button
                    key={`${preset.characterRef}:${preset.characterVariantId}`}
                    type="button"
                    role="menuitem"
                    onClick={() =>
                      choose(() => connector.onConnect("speechBeat", preset))
                    }
                  >
                    {preset.portraitUrl && (
                      <img src={preset.portraitUrl} alt="" />
                    )}
                    <span>{preset.label}</span>
                    {preset.characterVariantId !== "base" &&
                      preset.variantLabel && (
                        <span className="narrative-connector-variant">
                          {preset.variantLabel}
                        </span>
                      )}
                  </button>
                ))}
                <button
                  type="button"
                  role="menuitem"
                  onClick={() =>
                    choose(() => connector.onConnect("speechBeat"))
                  }
                >
                  {" New speech beat"}
                </button>
              </div>
            )}
          </div>
          <button
            type="button"
            role="menuitem"
            onClick={() => choose(() => connector.onConnect("decision"))}
          >
            {" Decision"}
          </button>
          <button
            type="button"
            role="menuitem"
            onClick={() => choose(() => connector.onConnect("directionBeat"))}
          >
            {" Director Direction"}
          </button>
          {connector.onInsertConditions && (
            <button
              type="button"
              role="menuitem"
              onClick={() => choose(connector.onInsertConditions!)}
            >
              {" Conditions"}
            </button>
          )}
        </div>
      )}
    </div>
  );
}

/** Refits a speech beat's font on input (once a frame), on locale change and on resize, with a hidden copy of the box. */
export function useFittedFont(
  box: RefObject<HTMLTextAreaElement | null>,
  text: string,
  counter: QuickEditor["textCounter"],
  enabled: boolean,
): number | undefined {
  const [size, setSize] = useState<number>();
  const frame = useRef(0);
  const placeholder = placeholderForTarget(counter);
  useLayoutEffect(() => {
    const element = box.current;
    if (!enabled || !element) return undefined;
    const measure = () => {
      const copy = element.cloneNode() as HTMLTextAreaElement;
      copy.setAttribute("aria-hidden", "true");
      copy.style.cssText = `position:absolute;visibility:hidden;pointer-events:none;width:${element.clientWidth}px;height:${element.clientHeight}px;overflow:hidden`;
      element.parentElement?.append(copy);
      const fits = (value: string, px: number) => {
        copy.value = value;
        copy.style.fontSize = `${px}px`;
        return copy.scrollHeight <= copy.clientHeight;
      };
      // An unlaid-out box (no height) fits nothing: keep the stylesheet's size then.
      const next =
        element.clientHeight > 0
          ? fittedFontSize(text, placeholder, fits)
          : undefined;
      copy.remove();
      setSize(next);
    };
    cancelAnimationFrame(frame.current);
    frame.current = requestAnimationFrame(measure);
    const observer =
      typeof ResizeObserver === "undefined"
        ? undefined
        : new ResizeObserver(() => {
            cancelAnimationFrame(frame.current);
            frame.current = requestAnimationFrame(measure);
          });
    observer?.observe(element);
    return () => {
      cancelAnimationFrame(frame.current);
      observer?.disconnect();
    };
  }, [box, text, placeholder, enabled]);
  return size;
}
