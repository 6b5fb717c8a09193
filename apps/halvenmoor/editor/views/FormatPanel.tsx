// The format panel for one Markdown element: its fields, the structures around it and its actions.
import { useEffect, useRef, useState } from "react";
import type { MarkdownElement } from "../elementIndex";
import {
  actionGroups,
  commitText,
  initialFields,
  kindLabels,
  panelActions,
  type PanelAction,
  type PanelActionId,
  type PanelFields,
} from "../formatPanel";

export interface FormatPanelProps {
  readonly element: MarkdownElement;
  readonly parents: readonly MarkdownElement[];
  readonly x: number;
  readonly y: number;
  resolves(target: string): boolean;
  /** Writes text over the element's range (the cursor after it) and closes the panel. */
  onReplace(text: string): void;
  onAction(action: PanelActionId, fields: PanelFields): void;
  onShowParent(parent: MarkdownElement): void;
  onClose(): void;
}

export function FormatPanel(props: FormatPanelProps) {
  const { element } = props;
  const [fields, setFields] = useState<PanelFields>(() => initialFields(element));
  const fieldsRef = useRef(fields);
  fieldsRef.current = fields;
  const panel = useRef<HTMLDivElement | null>(null);
  const first = useRef<HTMLInputElement | null>(null);
  useEffect(() => {
    setFields(initialFields(element));
    first.current?.focus();
  }, [element]);

  const commit = () => {
    const text = commitText(element, fieldsRef.current);
    if (text !== null) props.onReplace(text);
    else props.onClose();
  };
  const commitRef = useRef(commit);
  commitRef.current = commit;
  const chip = (action: PanelAction) => (
    <button
      key={action.id}
      type="button"
      role="menuitem"
      aria-pressed={action.pressed}
      className={action.danger ? "hm-format-chip danger" : "hm-format-chip"}
      onClick={() => props.onAction(action.id, fieldsRef.current)}
    >
      {action.label}
    </button>
  );
  // A press outside the panel commits what was typed.
  useEffect(() => {
    const outside = (event: MouseEvent) => {
      if (panel.current && !panel.current.contains(event.target as Node)) commitRef.current();
    };
    document.addEventListener("mousedown", outside, true);
    return () => document.removeEventListener("mousedown", outside, true);
  }, []);

  const set = (change: Partial<PanelFields>) => setFields((current) => ({ ...current, ...change }));
  const onKeyDown = (event: React.KeyboardEvent) => {
    if (event.key === "Enter") {
      event.preventDefault();
      commit();
    } else if (event.key === "Escape") {
      event.preventDefault();
      props.onClose();
    }
  };
  const label = kindLabels[element.kind];
  const resolves = element.kind === "wikilink" && props.resolves(fields.target.trim());
  const actions = panelActions(element, resolves);
  const field = (
    name: string,
    value: string,
    placeholder: string,
    change: (value: string) => void,
    focusFirst = false,
  ) => (
    <label className="hm-format-field format-panel-fields">
      <span>{name}</span>
      <input
        ref={focusFirst ? first : undefined}
        value={value}
        placeholder={placeholder}
        onChange={(event) => change(event.target.value)}
      />
    </label>
  );

  return (
    <div
      ref={panel}
      role="menu"
      aria-label={`${label} options`}
      className="hm-format-panel format-panel"
      style={{ position: "fixed", left: props.x, top: props.y }}
      onContextMenu={(event) => event.preventDefault()}
      onKeyDown={onKeyDown}
    >
      <header className="hm-format-head format-panel-head">
        <span>{label}</span>
        {element.kind === "wikilink" && (
          <span className={resolves ? "hm-format-chip is-found" : "hm-format-chip is-new"}>
            {resolves ? "Note" : "New page"}
          </span>
        )}
      </header>
      {props.parents.length > 0 && (
        <div className="hm-format-parents format-panel-parents">
          <span>Containing structures</span>
          {props.parents.map((parent) => (
            <button key={parent.id} type="button" onClick={() => props.onShowParent(parent)}>
              {kindLabels[parent.kind]}
            </button>
          ))}
        </div>
      )}
      {element.kind === "wikilink" && (
        <>
          {field("Destination", fields.target, "Note name", (target) => set({ target }), true)}
          {field(
            "Visible text",
            fields.text,
            fields.target || "Same as destination",
            (text) => set({ text }),
          )}
        </>
      )}
      {element.kind === "link" && (
        <>
          {field("URL", fields.target, "https://example.com", (target) => set({ target }), true)}
          {field("Visible text", fields.text, fields.target || "Link text", (text) => set({ text }))}
        </>
      )}
      {element.kind === "image" && (
        <>
          {field("Caption", fields.text, "Describe the image", (text) => set({ text }), true)}
          <label className="hm-format-field format-panel-fields">
            <span>Width</span>
            <input
              type="range"
              min={20}
              max={100}
              step={5}
              value={fields.width}
              onChange={(event) => set({ width: Number(event.target.value) })}
            />
            <output>{fields.width}%</output>
          </label>
          <div role="group" aria-label="Image alignment">
            {(["left", "center", "right"] as const).map((align) => (
              <button
                key={align}
                type="button"
                aria-pressed={fields.align === align}
                onClick={() => set({ align })}
              >
                {align[0].toUpperCase() + align.slice(1)}
              </button>
            ))}
          </div>
        </>
      )}
      <div className="hm-format-actions format-panel-actions">
        {actionGroups(actions).map((group) =>
          group.name === undefined ? (
            group.actions.map(chip)
          ) : (
            <div key={group.name} role="group" aria-label={group.name}>
              {group.actions.map(chip)}
            </div>
          ),
        )}
      </div>
    </div>
  );
}
