import { House, Moon, Sun } from "lucide-react";
import { useEffect, useRef } from "react";
import { isDarkTheme } from "../../themes/themeRegistry";
import { AppIcon } from "../../ui/appIcons";
import { appDescriptors, type AppId } from "../../ui/suiteApps";
import type { SuiteChrome } from "../../ui/suiteChrome";

// Stands in for an application until its own work lands: it reports ready for every universe.
export function AppPlaceholder({ app, suiteChrome }: { app: AppId; suiteChrome: SuiteChrome }) {
  const { sharedUniversePath, suiteSettings } = suiteChrome;
  const onReady = useRef(suiteChrome.onReady);
  onReady.current = suiteChrome.onReady;

  useEffect(() => {
    onReady.current();
  }, [sharedUniversePath]);

  const dark = isDarkTheme(suiteSettings.style);
  return (
    <div className="app-placeholder">
      <header className="app-placeholder-bar">
        {suiteChrome.renderAppSwitcher()}
        <strong>{appDescriptors[app].name}</strong>
        <span className="app-placeholder-path">{sharedUniversePath ?? "No universe"}</span>
        <button type="button" className="app-placeholder-tool" title="Suite home" aria-label="Suite home" onClick={suiteChrome.onHome}>
          <House size={16} aria-hidden="true" />
        </button>
        <button
          type="button"
          className="app-placeholder-tool"
          title={dark ? "Switch to light mode" : "Switch to dark mode"}
          aria-label={dark ? "Switch to light mode" : "Switch to dark mode"}
          onClick={suiteSettings.onToggleStyleMode}
        >
          {dark ? <Sun size={16} aria-hidden="true" /> : <Moon size={16} aria-hidden="true" />}
        </button>
      </header>
      <main className="app-placeholder-body">
        <AppIcon app={app} size={88} />
        <h1>{appDescriptors[app].name}</h1>
        <p>{appDescriptors[app].descriptor}.</p>
      </main>
    </div>
  );
}
