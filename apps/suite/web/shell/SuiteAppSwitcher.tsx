import { FloatingFocusManager, useClick, useDismiss, useFloating, useInteractions, useRole } from "@floating-ui/react";
import { useState, type KeyboardEvent } from "react";
import { SuiteMark } from "../ui/SuiteMark";
import { appDescriptors, appIds, type AppId } from "../ui/suiteApps";

interface SuiteAppSwitcherProps {
  activeApp: AppId;
  // Picks the logo variant that reads on the current theme.
  dark: boolean;
  onSelectApp(app: AppId): void;
  onUpdate(): void;
}

// Arrow keys walk the items (wrapping), Home and End jump to the ends.
function menuKeyTarget(key: string, index: number, count: number): number | null {
  if (key === "ArrowDown") return (index + 1) % count;
  if (key === "ArrowUp") return (index - 1 + count) % count;
  if (key === "Home") return 0;
  if (key === "End") return count - 1;
  return null;
}

// The corner button that every application places in its own top bar. Its panel is a menu: focus
// moves into it on opening and back to the button when it closes.
export function SuiteAppSwitcher({ activeApp, dark, onSelectApp, onUpdate }: SuiteAppSwitcherProps) {
  const [open, setOpen] = useState(false);
  const { refs, context } = useFloating({ open, onOpenChange: setOpen });
  const click = useClick(context);
  const dismiss = useDismiss(context, { outsidePressEvent: "pointerdown" });
  const role = useRole(context, { role: "menu" });
  const { getReferenceProps, getFloatingProps } = useInteractions([click, dismiss, role]);

  const choose = (action: () => void) => {
    setOpen(false);
    action();
  };

  const onMenuKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const items = [...event.currentTarget.querySelectorAll<HTMLElement>('[role="menuitem"]')];
    const target = menuKeyTarget(event.key, items.indexOf(document.activeElement as HTMLElement), items.length);
    if (target === null) return;
    event.preventDefault();
    items[target]?.focus();
  };

  return (
    <div className="suite-corner-menu">
      <button
        ref={refs.setReference}
        type="button"
        className={open ? "vorne-corner-button open" : "vorne-corner-button"}
        aria-expanded={open}
        aria-label="Open Orvanel Vorne app selector"
        title={`Orvanel Vorne: ${appDescriptors[activeApp].name}`}
        {...getReferenceProps({
          onKeyDown: (event) => {
            if (event.key !== "ArrowDown" || open) return;
            event.preventDefault();
            setOpen(true);
          },
        })}
      >
        <span className="vorne-corner-logo">
          <SuiteMark size={22} tone={dark ? "dark" : "light"} />
        </span>
      </button>
      {open && (
        <FloatingFocusManager context={context} modal={false} initialFocus={0}>
          {/* The menu role would name the panel after its button; the panel has a name of its own. */}
          <div
            ref={refs.setFloating}
            className="suite-orbit-panel open"
            {...getFloatingProps({ onKeyDown: onMenuKeyDown })}
            aria-label="Orvanel Vorne app selector"
            aria-labelledby={undefined}
          >
            {appIds.map((app) => (
              <button
                key={app}
                type="button"
                role="menuitem"
                className={app === activeApp ? "active" : undefined}
                onClick={() => choose(() => onSelectApp(app))}
              >
                {appDescriptors[app].name}
              </button>
            ))}
            <div className="vorne-menu-separator" role="separator" />
            <button type="button" role="menuitem" onClick={() => choose(onUpdate)}>
              Update
            </button>
          </div>
        </FloatingFocusManager>
      )}
    </div>
  );
}
