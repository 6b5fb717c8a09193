// The native menu ("brindlewick-menu") and the keyboard, both only while the application is active.
import { useEffect, useRef } from "react";
import { listenToHost } from "../../../suite/web/hostServices";
import { matchesKeyboardShortcut } from "../../storage/keyboardShortcut";

export interface StoryCommandActions {
  openFolder(): void;
  save(): void;
  exportRuntime(): void;
  undo(): void;
  redo(): void;
  showView(view: "home" | "workspace"): void;
  toggleStyleMode(): void;
  showStatus(text: string): void;
  reload(): void;
  /** The menu could not be listened to. */
  menuFailed(error: unknown): void;
}

/** What a menu item id asks for; false for ids this application does not know. */
export function runMenuItem(id: string, actions: StoryCommandActions): boolean {
  switch (id) {
    case "bw:file:open":
      actions.openFolder();
      return true;
    case "bw:file:save":
      actions.save();
      return true;
    case "bw:file:export-runtime":
      actions.exportRuntime();
      return true;
    case "bw:edit:undo":
      actions.undo();
      return true;
    case "bw:edit:redo":
      actions.redo();
      return true;
    case "bw:view:home":
      actions.showView("home");
      return true;
    case "bw:view:workspace":
      actions.showView("workspace");
      return true;
    case "bw:style:toggle-mode":
      actions.toggleStyleMode();
      return true;
    case "bw:help:docs":
      actions.showStatus(
        "Docs live in the Orvanel Brindlewick README and docs folder for now.",
      );
      return true;
    default:
      return false;
  }
}

function isTextField(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return (
    target.isContentEditable ||
    ["INPUT", "TEXTAREA", "SELECT"].includes(target.tagName)
  );
}

/** Handles a key press; true when it was the application's. */
export function runShortcut(
  event: KeyboardEvent,
  actions: StoryCommandActions,
): boolean {
  const inField =
    isTextField(event.target) || isTextField(document.activeElement);
  if (matchesKeyboardShortcut(event, "Mod+S")) {
    actions.save();
    return true;
  }
  if (matchesKeyboardShortcut(event, "Mod+O")) {
    actions.openFolder();
    return true;
  }
  if (matchesKeyboardShortcut(event, "Mod+R")) {
    actions.reload();
    return true;
  }
  if (inField) return false;
  if (matchesKeyboardShortcut(event, "Mod+Z")) {
    actions.undo();
    return true;
  }
  if (matchesKeyboardShortcut(event, "Mod+Shift+Z")) {
    actions.redo();
    return true;
  }
  return false;
}

export function useStoryCommands(
  active: boolean,
  menuEnabled: boolean,
  actions: StoryCommandActions,
) {
  const actionsRef = useRef(actions);
  actionsRef.current = actions;

  useEffect(() => {
    if (!active || !menuEnabled) return;
    try {
      return listenToHost<string>("brindlewick-menu", (id) => {
        if (typeof id === "string") runMenuItem(id, actionsRef.current);
      });
    } catch (error) {
      actionsRef.current.menuFailed(error);
      return undefined;
    }
  }, [active, menuEnabled]);

  useEffect(() => {
    if (!active) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (runShortcut(event, actionsRef.current)) event.preventDefault();
    };
    window.addEventListener("keydown", onKeyDown, true);
    return () => window.removeEventListener("keydown", onKeyDown, true);
  }, [active]);
}
