// The workspace's settings: read once at mount, written back after every change.
import { useEffect, useState } from "react";
import {
  loadWorkspaceSettings,
  serializeWorkspaceSettings,
  SETTINGS_KEY,
  type WorkspaceSettings,
} from "../model/workspaceSettings";

function pageStorage(): Storage | undefined {
  try {
    return typeof window === "undefined" ? undefined : window.localStorage;
  } catch {
    return undefined;
  }
}

export function useWorkspaceSettings() {
  const [settings, setSettings] = useState<WorkspaceSettings>(() =>
    loadWorkspaceSettings(pageStorage()),
  );
  useEffect(() => {
    try {
      pageStorage()?.setItem(
        SETTINGS_KEY,
        serializeWorkspaceSettings(settings),
      );
    } catch (error) {
      console.error("Could not store the notes settings:", error);
    }
  }, [settings]);
  return [settings, setSettings] as const;
}
