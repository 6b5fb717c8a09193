// A read-only tree of an XML text: elements with their own text and attributes.
import { useState } from "react";

export type XmlParse =
  | { readonly ok: true; readonly root: Element }
  | { readonly ok: false; readonly message: string };

export function parseXmlText(text: string): XmlParse {
  try {
    const doc = new DOMParser().parseFromString(text, "application/xml");
    const root = doc.documentElement;
    if (!root || doc.getElementsByTagName("parsererror").length > 0)
      return { ok: false, message: "The document could not be parsed as XML." };
    return { ok: true, root };
  } catch (error) {
    return {
      ok: false,
      message: error instanceof Error ? error.message : String(error),
    };
  }
}

/** An element's own text: its text nodes trimmed and joined by blanks. */
export function ownText(element: Element): string {
  return [...element.childNodes]
    .filter(
      (node) =>
        node.nodeType === Node.TEXT_NODE ||
        node.nodeType === Node.CDATA_SECTION_NODE,
    )
    .map((node) => (node.textContent ?? "").trim())
    .filter((text) => text !== "")
    .join(" ");
}

function XmlRow({ element, depth }: { element: Element; depth: number }) {
  const [open, setOpen] = useState(depth < 1);
  const children = [...element.children];
  const text = ownText(element);
  const attributes = [...element.attributes];
  const style = { "--xml-depth": depth } as React.CSSProperties;
  const head = (
    <>
      <span className="xml-tag xml-reader-tag" title={`<${element.tagName}>`}>
        {element.tagName}
      </span>
      {attributes.length > 0 && (
        <span className="xml-reader-attributes">
          {attributes.map((attribute) => (
            <span key={attribute.name} className="xml-attribute">
              <span className="xml-reader-attribute-name">
                {attribute.name}
              </span>
              =<span className="xml-reader-string">"{attribute.value}"</span>
            </span>
          ))}
        </span>
      )}
      {children.length === 0 && text !== "" && (
        <span className="xml-text xml-reader-text">{text}</span>
      )}
      {children.length === 0 && text === "" && attributes.length === 0 && (
        <span className="xml-empty xml-reader-empty">empty</span>
      )}
    </>
  );
  if (children.length === 0)
    return (
      <div className="xml-row xml-reader-row" style={style}>
        {head}
      </div>
    );
  return (
    <div className="xml-node xml-reader-node">
      <button
        type="button"
        className="xml-row xml-reader-row xml-branch"
        style={style}
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        {head}
      </button>
      {open &&
        children.map((child, index) => (
          <XmlRow key={index} element={child} depth={depth + 1} />
        ))}
    </div>
  );
}

export function XmlReader({ text }: { text: string }) {
  const parsed = parseXmlText(text);
  if (!parsed.ok)
    return (
      <div
        className="source-reader-error xml-reader-error"
        role="alert"
        aria-label="XML reader"
      >
        <strong>Invalid XML</strong>
        <p>{parsed.message}</p>
      </div>
    );
  return (
    <div className="xml-reader" aria-label="XML reader">
      <XmlRow element={parsed.root} depth={0} />
    </div>
  );
}
