// The settings record: read once at mount, written back whole after every change with the view shown.
import { useCallback, useEffect, useRef, useState } from "react";
import {
  readStorySettings,
  writeStorySettings,
  type StorySettings,
  type StoryView,
} from "../../settings/storySettings";

const pageStorage = (): Storage | undefined => {
  try {
    return typeof window === "undefined" ? undefined : window.localStorage;
  } catch {
    return undefined;
  }
};

export function useStorySettings(view: StoryView | undefined) {
  const [settings, setSettingsState] = useState<StorySettings>(() =>
    readStorySettings(pageStorage()),
  );
  const settingsRef = useRef(settings);
  settingsRef.current = settings;
  const setSettings = useCallback(
    (change: (current: StorySettings) => StorySettings) => {
      setSettingsState((current) => {
        const next = change(current);
        settingsRef.current = next;
        return next;
      });
    },
    [],
  );
  useEffect(() => {
    writeStorySettings(
      pageStorage(),
      view ? { ...settings, lastView: view } : settings,
    );
  }, [settings, view]);
  return { settings, settingsRef, setSettings };
}

export { pageStorage };
