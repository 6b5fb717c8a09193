import { useDismiss, useFloating, useInteractions, useRole, useClick } from "@floating-ui/react";
import { useState } from "react";
import { SuiteMark } from "./SuiteMark";
import { appDescriptors, appIds, type AppId } from "./suiteApps";

interface SuiteAppSwitcherProps {
  activeApp: AppId;
  // Picks the logo variant that reads on the current theme.
  dark: boolean;
  onSelectApp(app: AppId): void;
  onUpdate(): void;
}

// The corner button that every application places in its own top bar.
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

  return (
    <div className="suite-corner-menu">
      <button
        ref={refs.setReference}
        type="button"
        className={open ? "vorne-corner-button open" : "vorne-corner-button"}
        aria-expanded={open}
        aria-label="Open Orvanel Vorne app selector"
        title={`Orvanel Vorne: ${appDescriptors[activeApp].name}`}
        {...getReferenceProps()}
      >
        <span className="vorne-corner-logo">
          <SuiteMark size={22} tone={dark ? "dark" : "light"} />
        </span>
      </button>
      {open && (
        // The menu role would name the panel after its button; the panel has a name of its own.
        <div
          ref={refs.setFloating}
          className="suite-orbit-panel open"
          {...getFloatingProps()}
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
      )}
    </div>
  );
}
