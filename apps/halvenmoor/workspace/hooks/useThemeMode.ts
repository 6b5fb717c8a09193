// Theme: the suite's style when inside the suite, else the application's own.
import {
  useCallback,
  useEffect,
  type Dispatch,
  type SetStateAction,
} from "react";
import type { SuiteChrome } from "../../../suite/web/ui/suiteChrome";
import {
  isDarkTheme,
  toggleThemeMode,
} from "../../../suite/web/themes/themeRegistry";
import type { WorkspaceSettings } from "../model/workspaceSettings";

export function useThemeMode(
  suiteChrome: SuiteChrome | undefined,
  suiteRef: { readonly current: SuiteChrome | undefined },
  settings: WorkspaceSettings,
  setSettings: Dispatch<SetStateAction<WorkspaceSettings>>,
) {
  const theme = suiteChrome?.suiteSettings.style ?? settings.theme;
  const dark = isDarkTheme(theme);
  useEffect(() => {
    if (!suiteChrome)
      document.documentElement.setAttribute("data-theme", settings.theme);
  }, [suiteChrome, settings.theme]);
  const toggleLightDark = useCallback(() => {
    const suite = suiteRef.current;
    if (suite) suite.suiteSettings.onToggleStyleMode();
    else
      setSettings((current) => ({
        ...current,
        theme: toggleThemeMode(current.theme),
      }));
  }, [setSettings]);
  return { dark, toggleLightDark };
}
