// The slash menu's list: the items a query offers, the highlighted one applied by Enter or a click.
import type { SlashItem } from "../slashMenu";

export interface SlashMenuProps {
  readonly items: readonly SlashItem[];
  readonly x: number;
  readonly y: number;
  readonly highlight: number;
  onHighlight(index: number): void;
  onApply(item: SlashItem): void;
}

export function SlashMenu(props: SlashMenuProps) {
  if (props.items.length === 0) return null;
  return (
    <div
      className="hm-slash-menu slash-menu"
      style={{ position: "fixed", left: props.x, top: props.y + 8 }}
      // Presses keep the editor's focus.
      onMouseDown={(event) => event.preventDefault()}
    >
      <ul role="listbox" aria-label="Insert block">
        {props.items.map((item, index) => (
          <li
            key={item.id}
            role="option"
            data-slash-item={item.id}
            aria-selected={index === props.highlight}
            className={index === props.highlight ? "active" : undefined}
            onMouseEnter={() => props.onHighlight(index)}
            onClick={() => props.onApply(item)}
          >
            <span className="hm-slash-label">{item.label}</span>
            <span className="hm-slash-group">{item.group}</span>
          </li>
        ))}
      </ul>
    </div>
  );
}
