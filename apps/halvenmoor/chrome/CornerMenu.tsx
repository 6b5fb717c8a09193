// The corner menu of the application when it runs on its own, outside the suite: the project's
// page and feedback.
import { Github, MessageSquareText } from "lucide-react";
import "./chrome.css";
import { SuiteIcon } from "../../suite/web/ui/artwork/SuiteIcon";
import { useContextMenu } from "../../suite/web/ui/menus/useContextMenu";

// A build setting; the entry is disabled when this build has none.
const projectPageAddress =
  (import.meta.env.VITE_PROJECT_PAGE_URL as string | undefined) ?? "";

export function CornerMenu({
  onOpenExternal,
  onFeedback,
}: {
  onOpenExternal(url: string): void;
  onFeedback(): void;
}) {
  // Closes on a press outside it or Escape; its own presses stay inside.
  const { menu: open, setMenu: setOpen } = useContextMenu<boolean>();
  return (
    <span
      className="hm-corner"
      onMouseDown={(event) => event.stopPropagation()}
    >
      <button
        type="button"
        className="hm-corner-button"
        aria-label="Open Orvanel menu"
        title="Orvanel menu"
        aria-expanded={open === true}
        onClick={() => setOpen(open ? null : true)}
      >
        <SuiteIcon size={22} />
      </button>
      {open && (
        <div
          className="hm-corner-panel vorne-orbit-panel"
          role="menu"
          aria-label="Orvanel menu"
        >
          <button
            type="button"
            role="menuitem"
            disabled={!projectPageAddress}
            onClick={() => {
              setOpen(null);
              onOpenExternal(projectPageAddress);
            }}
          >
            <Github size={14} aria-hidden="true" /> Github
          </button>
          <button
            type="button"
            role="menuitem"
            onClick={() => {
              setOpen(null);
              onFeedback();
            }}
          >
            <MessageSquareText size={14} aria-hidden="true" /> Enviar feedback
          </button>
        </div>
      )}
    </span>
  );
}
