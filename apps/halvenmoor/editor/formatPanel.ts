// The format panel's model: the kind labels, the fields an element offers, the text a commit or an
// action writes over the element.
import { buildImageMarkdown } from "../model/noteImages";
import type { ElementKind, MarkdownElement } from "./elementIndex";

export const kindLabels: Readonly<Record<ElementKind, string>> = {
  wikilink: "Wiki link",
  link: "Link",
  image: "Image",
  footnote: "Footnote",
  bold: "Bold",
  italic: "Italic",
  strikethrough: "Strikethrough",
  "inline-code": "Inline code",
  "fenced-code": "Code block",
  heading: "Heading",
  task: "Task",
  list: "List item",
  quote: "Quote",
  divider: "Divider",
  table: "Table",
  "font-span": "Font span",
  variant: "Variant",
};

export interface PanelFields {
  /** Wikilink destination, link URL. */
  readonly target: string;
  /** Visible text, image caption. */
  readonly text: string;
  readonly width: number;
  readonly align: "left" | "center" | "right";
}

export function initialFields(element: MarkdownElement): PanelFields {
  const presentation = element.imagePresentation;
  const visible = element.visibleRanges[0];
  return {
    target:
      element.kind === "link" ? (element.url ?? "") : (element.target ?? ""),
    text:
      element.kind === "wikilink"
        ? (element.alias ?? "")
        : element.kind === "link"
          ? element.label
          : element.kind === "image" && visible
            ? element.text.slice(visible.from - element.from, visible.to - element.from)
            : "",
    width: presentation?.width ?? 100,
    align: presentation?.align ?? "center",
  };
}

function decoded(path: string): string {
  try {
    return decodeURIComponent(path);
  } catch {
    return path;
  }
}

/** The element's text rebuilt from the fields; null when a needed field is empty. */
export function fieldsText(element: MarkdownElement, fields: PanelFields): string | null {
  if (element.kind === "wikilink") {
    const target = fields.target.trim();
    if (!target) return null;
    const alias = fields.text.trim();
    return alias === "" || alias === target ? `[[${target}]]` : `[[${target}|${alias}]]`;
  }
  if (element.kind === "link") {
    const url = fields.target.trim();
    if (!url) return null;
    return `[${fields.text.trim() || url}](${url})`;
  }
  if (element.kind === "image")
    return buildImageMarkdown(decoded(element.target ?? ""), fields.text, {
      width: fields.width,
      align: fields.align,
    });
  return null;
}

/** The replacement a commit writes, or null when no field changed. */
export function commitText(element: MarkdownElement, fields: PanelFields): string | null {
  const before = initialFields(element);
  const changed =
    fields.target !== before.target ||
    fields.text !== before.text ||
    (element.kind === "image" &&
      (fields.width !== before.width || fields.align !== before.align));
  return changed ? fieldsText(element, fields) : null;
}

export type PanelActionId =
  | "open-note"
  | "open-link"
  | "copy"
  | "unlink"
  | "remove-link"
  | "remove-formatting"
  | "h1"
  | "h2"
  | "h3"
  | "turn-into-text"
  | "toggle-task"
  | "open-source";

export interface PanelAction {
  readonly id: PanelActionId;
  readonly label: string;
  readonly danger?: boolean;
  readonly pressed?: boolean;
  /** Actions that share a group name are shown together under that accessible name. */
  readonly group?: string;
}

export interface PanelActionGroup {
  readonly name?: string;
  readonly actions: PanelAction[];
}

/** The actions in order, runs of one group together; an action without a group stands alone. */
export function actionGroups(actions: readonly PanelAction[]): PanelActionGroup[] {
  const groups: PanelActionGroup[] = [];
  for (const action of actions) {
    const last = groups[groups.length - 1];
    if (action.group !== undefined && last?.name === action.group) last.actions.push(action);
    else groups.push(action.group === undefined ? { actions: [action] } : { name: action.group, actions: [action] });
  }
  return groups;
}

const inlineKinds = new Set<ElementKind>([
  "bold",
  "italic",
  "strikethrough",
  "inline-code",
  "font-span",
]);

export function panelActions(element: MarkdownElement, destinationResolves: boolean): PanelAction[] {
  const actions: PanelAction[] = [];
  switch (element.kind) {
    case "wikilink":
      if (destinationResolves) actions.push({ id: "open-note", label: "Open note" });
      actions.push({ id: "copy", label: "Copy" }, { id: "unlink", label: "Unlink", danger: true });
      break;
    case "link":
      actions.push(
        { id: "open-link", label: "Open link" },
        { id: "copy", label: "Copy" },
        { id: "remove-link", label: "Remove link", danger: true },
      );
      break;
    case "footnote":
    case "image":
      actions.push({ id: "copy", label: "Copy" });
      break;
    case "heading":
      for (const level of [1, 2, 3] as const)
        actions.push({ id: `h${level}`, label: `H${level}`, pressed: element.level === level, group: "Heading level" });
      actions.push({ id: "turn-into-text", label: "Turn into text" });
      break;
    case "task":
      actions.push({
        id: "toggle-task",
        label: element.checked ? "Mark incomplete" : "Mark complete",
      });
      break;
    case "list":
    case "quote":
    case "fenced-code":
    case "table":
      actions.push({ id: "turn-into-text", label: "Turn into text" });
      break;
    default:
      if (inlineKinds.has(element.kind))
        actions.push({ id: "remove-formatting", label: "Remove formatting" });
  }
  actions.push({ id: "open-source", label: "Open in Source" });
  return actions;
}

/** The text a replacing action writes over the element; null for actions that replace nothing. */
export function actionText(
  element: MarkdownElement,
  action: PanelActionId,
  fields: PanelFields,
): string | null {
  switch (action) {
    case "unlink":
    case "remove-formatting":
      return element.label;
    case "remove-link":
      return fields.text.trim() || element.label;
    case "h1":
    case "h2":
    case "h3":
      return `${"#".repeat(Number(action[1]))} ${element.plainText}`;
    case "turn-into-text":
      return element.plainText;
    case "toggle-task":
      return element.text.replace(/\[[ xX]\]/, element.checked ? "[ ]" : "[x]");
    default:
      return null;
  }
}

/** What "Copy" writes: the text built from the fields where the kind has fields, else the source. */
export function copyText(element: MarkdownElement, fields: PanelFields): string {
  return fieldsText(element, fields) ?? element.text;
}
