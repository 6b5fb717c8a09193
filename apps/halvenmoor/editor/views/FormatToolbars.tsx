// The fixed and the selection formatting toolbars: each button runs its command and shows whether
// the format holds at the selection.
import {
  Bold,
  Code,
  Heading1,
  Heading2,
  Heading3,
  Heading4,
  Heading5,
  Heading6,
  Italic,
  Link,
  List,
  ListChecks,
  ListOrdered,
  Quote,
  Strikethrough,
  Table,
  ArrowUpToLine,
  ArrowDownToLine,
  Brackets,
  type LucideIcon,
} from "lucide-react";
import type { MouseEvent } from "react";
import { FontSelector } from "../../../suite/web/ui/pickers/FontSelector";
import { isMacPlatform } from "../../../suite/web/ui/platform";
import { shortcutLabel } from "../../../suite/web/ui/shortcuts";
import { defaultKeybindings } from "../../model/editorCommands";
import type { FormatState } from "../formatState";

interface ToolbarItem {
  readonly id: string;
  readonly label: string;
  readonly icon: LucideIcon;
  active?(state: FormatState): boolean;
}

const inlineItems: readonly ToolbarItem[] = [
  { id: "bold", label: "Bold", icon: Bold, active: (s) => s.bold },
  { id: "italic", label: "Italic", icon: Italic, active: (s) => s.italic },
  {
    id: "strikethrough",
    label: "Strikethrough",
    icon: Strikethrough,
    active: (s) => s.strike,
  },
  { id: "inlineCode", label: "Inline code", icon: Code, active: (s) => s.code },
  { id: "link", label: "Link", icon: Link },
  { id: "wikilink", label: "Wikilink", icon: Brackets },
];
const listItems: readonly ToolbarItem[] = [
  {
    id: "unorderedList",
    label: "Bullet list",
    icon: List,
    active: (s) => s.list === "bullet",
  },
  {
    id: "orderedList",
    label: "Ordered list",
    icon: ListOrdered,
    active: (s) => s.list === "ordered",
  },
  {
    id: "taskList",
    label: "Task list",
    icon: ListChecks,
    active: (s) => s.list === "task",
  },
  { id: "blockquote", label: "Quote", icon: Quote, active: (s) => s.quote },
];
const blockItems: readonly ToolbarItem[] = [
  { id: "table", label: "Table", icon: Table },
  { id: "spaceBefore", label: "Space above", icon: ArrowUpToLine },
  { id: "spaceAfter", label: "Space below", icon: ArrowDownToLine },
];
const headingIcons = [
  Heading1,
  Heading2,
  Heading3,
  Heading4,
  Heading5,
  Heading6,
];
const headingItems: readonly ToolbarItem[] = headingIcons.map((icon, i) => ({
  id: `heading${i + 1}`,
  label: `Heading ${i + 1}`,
  icon,
  active: (s: FormatState) => s.headingLevel === i + 1,
}));

/** "Bold (Ctrl+B)": the default shortcut, "Mod" and "Alt" written as the platform writes them. */
export function toolbarTooltip(
  id: string,
  label: string,
  mac = isMacPlatform(),
): string {
  const shortcut = defaultKeybindings.find(
    (binding) => binding.commandId === id,
  )?.shortcut;
  return shortcut ? `${label} (${shortcutLabel(shortcut, mac)})` : label;
}

const keepFocus = (event: MouseEvent) => event.preventDefault();

function Buttons(props: {
  items: readonly ToolbarItem[];
  state: FormatState;
  onCommand(id: string): void;
}) {
  return (
    <>
      {props.items.map((item) => {
        const active = item.active?.(props.state) ?? false;
        const Icon = item.icon;
        return (
          <button
            key={item.id}
            type="button"
            aria-label={item.label}
            aria-pressed={active}
            className={active ? "active" : undefined}
            title={toolbarTooltip(item.id, item.label)}
            onMouseDown={keepFocus}
            onClick={() => props.onCommand(item.id)}
          >
            <Icon size={14} aria-hidden="true" />
          </button>
        );
      })}
    </>
  );
}

function Headings(props: { state: FormatState; onCommand(id: string): void }) {
  return (
    <details className="floating-format-group">
      <summary title="Headings" onMouseDown={keepFocus}>
        H
      </summary>
      <Buttons items={headingItems} {...props} />
    </details>
  );
}

export interface FormatToolbarsProps {
  readonly state: FormatState;
  readonly fixed: boolean;
  readonly tableTools: boolean;
  /** The selection's rectangle relative to the document pane, or null without a selection. */
  readonly selection: { left: number; top: number } | null;
  readonly fonts: readonly string[];
  onCommand(id: string): void;
  onFont(family: string): void;
}

export function FormatToolbars(props: FormatToolbarsProps) {
  const { state, onCommand } = props;
  return (
    <>
      {props.fixed && (
        <div
          className="floating-format-toolbar floating-format-toolbar-fixed"
          role="toolbar"
          aria-label="Formatting"
        >
          <FontSelector
            currentFont=""
            availableFonts={props.fonts}
            onSelectFont={props.onFont}
          />
          <Buttons items={inlineItems} state={state} onCommand={onCommand} />
          <Buttons items={listItems} state={state} onCommand={onCommand} />
          <Buttons
            items={
              props.tableTools
                ? blockItems
                : blockItems.filter((item) => item.id !== "table")
            }
            state={state}
            onCommand={onCommand}
          />
          <Headings state={state} onCommand={onCommand} />
        </div>
      )}
      {props.selection && (
        <div
          className="floating-format-toolbar floating-format-toolbar-selection"
          role="toolbar"
          aria-label="Selection formatting"
          style={{
            position: "absolute",
            left: Math.max(12, props.selection.left),
            top: Math.max(36, props.selection.top - 44),
          }}
        >
          <Buttons items={inlineItems} state={state} onCommand={onCommand} />
          <Buttons items={listItems} state={state} onCommand={onCommand} />
          <Headings state={state} onCommand={onCommand} />
        </div>
      )}
    </>
  );
}
