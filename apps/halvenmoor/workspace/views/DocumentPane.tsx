// A note's text in a plain text area, until the Markdown editor is mounted here.
import type { DocumentTab } from "../model/documentTabs";

export function DocumentPane({
  tab,
  onChange,
}: {
  tab: DocumentTab | undefined;
  onChange(path: string, text: string): void;
}) {
  if (!tab) return <p className="dock-empty">Document is not open</p>;
  return (
    <textarea
      className="hm-document-text"
      aria-label={`Text of ${tab.title}`}
      data-document-path={tab.path}
      spellCheck={false}
      value={tab.rawMarkdown}
      onChange={(event) => onChange(tab.path, event.target.value)}
    />
  );
}
