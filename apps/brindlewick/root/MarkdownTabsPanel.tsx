// The open Markdown tabs of canon notes, beside the main area: one tab per note, the active one's text
// with its format and its save.
import type { MarkdownTabs } from "./markdownTabs";
import type { MarkdownTabFormat } from "../settings/storySession";
import "./markdownTabsPanel.css";

export const markdownTabFormats: readonly (readonly [
  MarkdownTabFormat,
  string,
])[] = [
  ["markdown", "Markdown"],
  ["ink", "Ink Beat"],
  ["gameData", "GameData"],
  ["frontmatter", "Frontmatter"],
];

export interface MarkdownTabsPanelProps extends MarkdownTabs {
  readonly width: number;
  readonly onActivate: (id: string) => void;
  readonly onEdit: (id: string, content: string) => void;
  readonly onChangeFormat: (id: string, format: MarkdownTabFormat) => void;
  readonly onClose: (id: string) => void;
  readonly onSave: (id: string) => void;
}

export function MarkdownTabsPanel(props: MarkdownTabsPanelProps) {
  const { tabs } = props;
  if (tabs.length === 0) return null;
  const active = tabs.find((tab) => tab.id === props.activeId) ?? tabs.at(-1)!;
  return (
    <aside
      className="markdown-tabs-panel"
      aria-label="Markdown working copies"
      style={{ width: props.width }}
    >
      {/* A list rather than a tab list: each tab carries its own close button beside it. */}
      <ul className="markdown-tab-strip" aria-label="Markdown tabs">
        {tabs.map((tab) => {
          const selected = tab.id === active.id;
          return (
            <li
              key={tab.id}
              className={`markdown-tab${selected ? " active" : ""}${tab.dirty ? " dirty" : ""}`}
            >
              <button
                type="button"
                className="markdown-tab-button"
                aria-current={selected ? "true" : undefined}
                title={tab.sourcePath ?? tab.title}
                onClick={() => props.onActivate(tab.id)}
              >
                {tab.title}
                {tab.dirty ? (
                  <>
                    <span className="markdown-tab-dirty" aria-hidden="true">
                      ●
                    </span>
                    <span className="visually-hidden"> (unsaved)</span>
                  </>
                ) : null}
              </button>
              <button
                type="button"
                className="markdown-tab-close"
                aria-label={`Close ${tab.title}`}
                onClick={() => props.onClose(tab.id)}
              >
                ×
              </button>
            </li>
          );
        })}
      </ul>
      <section className="markdown-tab-body" aria-label={active.title}>
        <div className="markdown-tab-toolbar">
          <label>
            <span>Format</span>
            <select
              value={active.format}
              onChange={(event) =>
                props.onChangeFormat(
                  active.id,
                  event.target.value as MarkdownTabFormat,
                )
              }
            >
              {markdownTabFormats.map(([format, label]) => (
                <option key={format} value={format}>
                  {label}
                </option>
              ))}
            </select>
          </label>
          <button
            type="button"
            className="primary-action"
            disabled={active.saving}
            onClick={() => props.onSave(active.id)}
          >
            {active.saving ? "Saving…" : "Save"}
          </button>
        </div>
        <p className="markdown-tab-path">
          {active.workingCopyPath ?? "Not saved yet"}
        </p>
        <textarea
          className="markdown-tab-text"
          aria-label={`Markdown of ${active.title}`}
          spellCheck={false}
          value={active.content}
          onChange={(event) => props.onEdit(active.id, event.target.value)}
        />
      </section>
    </aside>
  );
}
