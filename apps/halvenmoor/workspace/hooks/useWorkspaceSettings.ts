// The workspace's settings: read once at mount, written back after every change.
import { useEffect, useState } from "react";
import {
  loadWorkspaceSettings,
  serializeWorkspaceSettings,
  SETTINGS_KEY,
  type WorkspaceSettings,
} from "../model/workspaceSettings";
import {
  pageLocalStorage,
  writeStored,
} from "../../../suite/web/ui/pageStorage";

export function useWorkspaceSettings() {
  const [settings, setSettings] = useState<WorkspaceSettings>(() =>
    loadWorkspaceSettings(pageLocalStorage()),
  );
  useEffect(() => {
    writeStored(
      pageLocalStorage(),
      SETTINGS_KEY,
      serializeWorkspaceSettings(settings),
    );
  }, [settings]);
  return [settings, setSettings] as const;
}
