import { lazy, Suspense, useCallback, useEffect, useMemo, useRef, useState, type CSSProperties } from "react";
import { invoke } from "../hostBridge";
import {
  checkForUpdate,
  DEFAULT_IDENTIFIER,
  DEVELOPMENT_VERSION,
  installUpdate,
  listenToHost,
  openExternalUrl,
  readHostInfo,
  restartApp,
  revealInFileManager,
  type AvailableUpdate,
  type DownloadEvent,
  type HostInfo,
} from "../hostServices";
import { UiLanguageProvider } from "../i18n/UiLanguageProvider";
import { applyUiLanguage, browserLanguages, normalizeLanguagePreference, resolveUiLanguage } from "../i18n/uiLanguage";
import { isDarkTheme, normalizeThemeId, themeForStyle, toggleThemeMode } from "../themes/themeRegistry";
import { DialogProvider } from "../ui/dialogs/DialogProvider";
import { isDesktopApp } from "../ui/platform";
import { ToastProvider } from "../ui/toasts/ToastProvider";
import { AppPlaceholder } from "./placeholders/AppPlaceholder";
import { FeedbackDialog } from "./home/FeedbackDialog";
import { SuiteHomeLayer } from "./home/SuiteHomeLayer";
import { UpdatePopup, updatePopupVisible } from "./update/UpdatePopup";
import { readVersionControlStatus } from "./placeholders/readVersionControlStatus";
import { VersionControlDialogPlaceholder } from "./placeholders/VersionControlDialogPlaceholder";
import { readRecentUniverses } from "./recentUniverses";
import {
  adoptUniverse,
  chooseUniverse,
  continueFromHome,
  endOverlay,
  hideFeedbackPrompt,
  initialShellState,
  markAppReady,
  nextLaunchCount,
  overlayDuration,
  removeRecentUniverse,
  selectApp,
  setHomeMessage,
  showFeedbackPrompt,
  showHome,
  type ShellState,
} from "./shellState";
import { SuiteAppSwitcher } from "./SuiteAppSwitcher";
import { appIds, appRoute, isAppId, type AppId } from "./suiteApps";
import type { SuiteChrome, SuiteSettings, UnsavedWorkCheck } from "./suiteChrome";
import { SuiteIntro } from "./SuiteIntro";
import { feedbackPromptSessionKey, pageLocalStorage, pageSessionStorage, readStored, suiteKeys, writeStored } from "./suiteStorage";
import { SuiteTransition } from "./SuiteTransition";
import { normalizePrimaryFont, typefaceStack } from "./typefaces";
import {
  errorText,
  initialUpdateState,
  updateChecked,
  updateChecking,
  updateCheckFailed,
  updateDownloadFinished,
  updateDownloading,
  updateDownloadProgress,
  updateDownloadStarted,
  updateInstallFailed,
  updatePlatform,
} from "./updateState";
import {
  failedVersionControlStatus,
  noUniverseVersionControlStatus,
  summarizeVersionControl,
  type VersionControlStatus,
} from "./versionControlSummary";

const HalvenmoorApp = lazy(() => import("../../../halvenmoor/workspace/HalvenmoorApp").then((module) => ({ default: module.HalvenmoorApp })));

export function SuiteRoot() {
  const [store] = useState(pageLocalStorage);
  const [desktop] = useState(isDesktopApp);
  const [shell, setShell] = useState<ShellState>(() => initialShellState(store, window.location.pathname));
  const [primaryFont, setPrimaryFont] = useState(() => normalizePrimaryFont(readStored(store, suiteKeys.primaryFont)));
  const [style, setStyle] = useState(() => normalizeThemeId(readStored(store, suiteKeys.style)));
  const [localePreference, setLocalePreference] = useState(() =>
    normalizeLanguagePreference(readStored(store, suiteKeys.localePreference)),
  );
  const [host, setHost] = useState<HostInfo>({ version: DEVELOPMENT_VERSION, identifier: DEFAULT_IDENTIFIER });
  const [versionControlStatus, setVersionControlStatus] = useState<VersionControlStatus>(noUniverseVersionControlStatus);
  const [versionControlDialogOpen, setVersionControlDialogOpen] = useState(false);
  const [update, setUpdate] = useState(initialUpdateState);
  const pendingUpdate = useRef<AvailableUpdate | null>(null);
  const [updatePopupDismissed, setUpdatePopupDismissed] = useState(false);
  const [feedbackOpen, setFeedbackOpen] = useState(false);
  const startupCheckStarted = useRef(false);
  const unsavedWorkChecks = useRef(new Map<AppId, UnsavedWorkCheck>());

  const { overlay, sharedUniversePath, activeApp, recentUniverses, homeVisible } = shell;
  const locale = resolveUiLanguage(localePreference, browserLanguages(navigator));
  const homeMessage = useCallback((message: string | null) => setShell((state) => setHomeMessage(state, message)), []);

  // The second session with a universe shows the home and asks for feedback, once per session.
  useEffect(() => {
    const session = pageSessionStorage();
    if (readStored(session, feedbackPromptSessionKey) === "true") return;
    writeStored(session, feedbackPromptSessionKey, "true");
    const count = nextLaunchCount(readStored(store, suiteKeys.launchCount));
    writeStored(store, suiteKeys.launchCount, String(count));
    if (count === 2 && readStored(store, suiteKeys.sharedUniversePath)) setShell(showFeedbackPrompt);
  }, [store]);

  useEffect(() => {
    if (sharedUniversePath === null) {
      setVersionControlStatus(noUniverseVersionControlStatus);
      return;
    }
    let current = true;
    readVersionControlStatus(sharedUniversePath).then(
      (status) => current && setVersionControlStatus(status),
      (error: unknown) => current && setVersionControlStatus((previous) => failedVersionControlStatus(previous, errorText(error))),
    );
    return () => {
      current = false;
    };
  }, [sharedUniversePath]);

  useEffect(() => writeStored(store, suiteKeys.primaryFont, primaryFont), [store, primaryFont]);
  useEffect(() => {
    writeStored(store, suiteKeys.style, style);
    document.documentElement.setAttribute("data-theme", style);
  }, [store, style]);
  useEffect(() => {
    writeStored(store, suiteKeys.localePreference, localePreference);
    applyUiLanguage(localePreference);
  }, [store, localePreference]);
  useEffect(() => writeStored(store, suiteKeys.recentUniverses, JSON.stringify(recentUniverses)), [store, recentUniverses]);
  useEffect(() => {
    if (sharedUniversePath !== null) writeStored(store, suiteKeys.sharedUniversePath, sharedUniversePath);
  }, [store, sharedUniversePath]);

  // A plain browser's reload keys would also reach the page; the desktop host has its own.
  useEffect(() => {
    if (desktop) return;
    const onKeyDown = (event: KeyboardEvent) => {
      const reload = event.key === "F5" || ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "r");
      if (!reload) return;
      event.preventDefault();
      window.location.reload();
    };
    window.addEventListener("keydown", onKeyDown, true);
    return () => window.removeEventListener("keydown", onKeyDown, true);
  }, [desktop]);

  useEffect(() => {
    writeStored(store, suiteKeys.activeApp, activeApp);
    const route = appRoute(activeApp);
    if (window.location.pathname !== route) window.history.replaceState(window.history.state, "", route + window.location.search);
  }, [store, activeApp]);

  useEffect(() => {
    if (!desktop) return;
    let current = true;
    readHostInfo().then(
      (info) => {
        if (!current) return;
        setHost(info);
        window.__ORVANEL_VORNE_VERSION__ = info.version;
      },
      (error: unknown) => console.error("Could not read the host's version:", error),
    );
    return () => {
      current = false;
    };
  }, [desktop]);

  useEffect(() => {
    if (!overlay?.ready) return;
    const timer = window.setTimeout(() => {
      if (overlay.boot) writeStored(store, suiteKeys.introSeen, "true");
      setShell(endOverlay);
    }, overlayDuration(overlay));
    return () => window.clearTimeout(timer);
  }, [store, overlay]);

  // A relaunch loses whatever an application has not saved, so any unsaved work is asked about first.
  const relaunchAfterUpdate = useCallback(async () => {
    const unsaved = [...unsavedWorkChecks.current.values()].some((hasUnsavedWork) => hasUnsavedWork());
    if (unsaved) {
      const answer = window.confirm("Some changes have not been saved. Relaunch Orvanel Vorne now and lose them?") as boolean | Promise<boolean>;
      if (!(await answer)) {
        pendingUpdate.current = null;
        setUpdate((state) => ({ ...state, status: "up-to-date", availableVersion: null, releaseNotes: null }));
        homeMessage("Update installed. It takes effect the next time Orvanel Vorne starts.");
        return;
      }
    }
    homeMessage("Update installed. Relaunching...");
    await restartApp();
  }, [homeMessage]);

  const install = useCallback(
    async (available: AvailableUpdate) => {
      setUpdate(updateDownloading);
      homeMessage(`Installing Orvanel Vorne ${available.version}...`);
      const follow = (event: DownloadEvent) =>
        setUpdate((state) => {
          if (event.event === "Started") return updateDownloadStarted(state, event.contentLength);
          if (event.event === "Progress") return updateDownloadProgress(state, event.chunkLength);
          return updateDownloadFinished(state);
        });
      try {
        await installUpdate(available, follow);
        await relaunchAfterUpdate();
      } catch (error) {
        const text = errorText(error);
        setUpdate((state) => updateInstallFailed(state, text));
        homeMessage(text);
      }
    },
    [homeMessage, relaunchAfterUpdate],
  );

  const checkUpdates = useCallback(
    async (installFound: boolean) => {
      if (!desktop) {
        setUpdate((state) => ({ ...state, status: "error", error: "Updates are only available in the desktop app." }));
        return;
      }
      setUpdate(updateChecking);
      homeMessage("Checking for updates...");
      try {
        const found = await checkForUpdate();
        pendingUpdate.current = found;
        if (found) setUpdatePopupDismissed(false);
        setUpdate((state) => updateChecked(state, found, new Date()));
        if (!found) {
          homeMessage("Orvanel Vorne is up to date.");
          return;
        }
        homeMessage(`Orvanel Vorne ${found.version} is ready to install.`);
        if (installFound) await install(found);
      } catch (error) {
        const text = errorText(error);
        setUpdate((state) => updateCheckFailed(state, text, new Date()));
        homeMessage(text);
      }
    },
    [desktop, homeMessage, install],
  );

  useEffect(() => {
    if (!desktop || startupCheckStarted.current) return;
    startupCheckStarted.current = true;
    void checkUpdates(false);
  }, [desktop, checkUpdates]);

  const select = useCallback((app: AppId) => setShell((state) => selectApp(state, app, desktop)), [desktop]);
  const toggleStyleMode = useCallback(() => setStyle((current) => toggleThemeMode(current)), []);
  const openVersionControl = useCallback(() => setVersionControlDialogOpen(true), []);

  const onMenu = (payload: unknown) => {
    const id = String(payload);
    if (id.startsWith("suite:app:")) {
      const app = id.slice("suite:app:".length);
      if (isAppId(app)) select(app);
    } else if (id === "suite:style:toggle-mode") {
      toggleStyleMode();
    } else if (id.startsWith("suite:style:")) {
      const styleName = id.slice("suite:style:".length);
      setStyle((current) => themeForStyle(styleName, current));
    } else if (id === "suite:update:check") {
      void checkUpdates(true);
    } else if (id === "suite:version-control:open") {
      openVersionControl();
    } else if (id === "suite:help:about") {
      homeMessage(`Orvanel Vorne ${host.version} - private authoring suite.`);
    }
  };
  const menuHandler = useRef(onMenu);
  menuHandler.current = onMenu;

  useEffect(() => {
    if (!desktop) return;
    return listenToHost<unknown>("suite-menu", (payload) => menuHandler.current(payload));
  }, [desktop]);

  const suiteSettings = useMemo<SuiteSettings>(
    () => ({
      localePreference,
      locale,
      onLocalePreferenceChange: (value) => setLocalePreference(normalizeLanguagePreference(value)),
      primaryFont,
      onPrimaryFontChange: (id) => setPrimaryFont(normalizePrimaryFont(id)),
      style,
      onStyleChange: (id) => setStyle(normalizeThemeId(id)),
      onToggleStyleMode: toggleStyleMode,
      update: {
        appName: "Orvanel Vorne",
        currentVersion: host.version,
        identifier: host.identifier,
        platform: updatePlatform(navigator.userAgent),
        ...update,
        onCheck: () => void checkUpdates(false),
        onInstall: () => {
          if (pendingUpdate.current) void install(pendingUpdate.current);
        },
      },
      versionControl: summarizeVersionControl(versionControlStatus, sharedUniversePath !== null, desktop, openVersionControl),
    }),
    [localePreference, locale, primaryFont, style, toggleStyleMode, host, update, checkUpdates, install, versionControlStatus, sharedUniversePath, desktop, openVersionControl],
  );

  const chromes = useMemo(() => {
    const chromeFor = (app: AppId): SuiteChrome => ({
      active: app === activeApp,
      sharedUniversePath,
      onReady: () => setShell((state) => markAppReady(state, app)),
      onHome: () => setShell((state) => showHome(state, app, readRecentUniverses(store))),
      onReload: () => window.location.reload(),
      registerUnsavedWorkCheck: (check) => {
        unsavedWorkChecks.current.set(app, check);
        return () => {
          if (unsavedWorkChecks.current.get(app) === check) unsavedWorkChecks.current.delete(app);
        };
      },
      onUniverseOpened: (path) => setShell((state) => adoptUniverse(state, path)),
      renderAppSwitcher: () => <SuiteAppSwitcher activeApp={activeApp} dark={isDarkTheme(style)} onSelectApp={select} onUpdate={() => void checkUpdates(true)} />,
      suiteSettings,
    });
    return { halvenmoor: chromeFor("halvenmoor"), brindlewick: chromeFor("brindlewick"), tessarium: chromeFor("tessarium") };
  }, [activeApp, sharedUniversePath, store, select, checkUpdates, suiteSettings, style]);

  const shellStyle = { "--ov-primary-font": typefaceStack(primaryFont) } as CSSProperties;

  return (
    <div className="suite-shell" style={shellStyle}>
      {versionControlDialogOpen && (
        <VersionControlDialogPlaceholder status={versionControlStatus} onClose={() => setVersionControlDialogOpen(false)} />
      )}
      {updatePopupVisible(update, pendingUpdate.current !== null, updatePopupDismissed) && (
        <UpdatePopup update={suiteSettings.update} onDismiss={() => setUpdatePopupDismissed(true)} />
      )}
      {homeVisible && (
        <UiLanguageProvider language={locale}>
          <DialogProvider>
            <SuiteHomeLayer
              sharedUniversePath={sharedUniversePath}
              recentUniverses={recentUniverses}
              message={shell.homeMessage}
              versionControl={suiteSettings.versionControl}
              isDark={isDarkTheme(style)}
              showFeedbackPrompt={shell.feedbackPromptVisible}
              actions={{
                desktop,
                invoke,
                reveal: revealInFileManager,
                setMessage: homeMessage,
                applyUniverse: (path) => setShell((state) => chooseUniverse(state, path)),
              }}
              onContinue={() => setShell((state) => hideFeedbackPrompt(continueFromHome(state)))}
              onOpenRecentUniverse={(path) => setShell((state) => chooseUniverse(state, path))}
              onRemoveRecentUniverse={(path) => setShell((state) => removeRecentUniverse(state, path))}
              onFeedback={() => setFeedbackOpen(true)}
              onDismissMessage={() => homeMessage(null)}
              onToggleTheme={toggleStyleMode}
              onDismissFeedbackPrompt={() => setShell(hideFeedbackPrompt)}
            />
          </DialogProvider>
        </UiLanguageProvider>
      )}
      {appIds.map((app) => {
        const visible = app === activeApp && !homeVisible;
        return (
          <section
            key={app}
            className={`suite-app-frame suite-${app} ${visible ? "active" : "inactive"}`}
            aria-hidden={visible ? undefined : true}
          >
            {shell.mounted[app] &&
              (app === "halvenmoor" ? (
                <UiLanguageProvider language={locale}>
                  <ToastProvider>
                    <DialogProvider>
                      <Suspense fallback={null}>
                        <HalvenmoorApp suiteChrome={chromes[app]} />
                      </Suspense>
                    </DialogProvider>
                  </ToastProvider>
                </UiLanguageProvider>
              ) : (
                <AppPlaceholder app={app} suiteChrome={chromes[app]} />
              ))}
          </section>
        );
      })}
      {overlay?.boot && <SuiteIntro app={overlay.app} />}
      {overlay && !overlay.boot && overlay.app && <SuiteTransition app={overlay.app} />}
      {feedbackOpen && (
        <FeedbackDialog
          appId={activeApp}
          screen="suite-home"
          version={host.version}
          onClose={() => setFeedbackOpen(false)}
          onOpenExternal={(url) => void openExternalUrl(url).catch((error: unknown) => homeMessage(errorText(error)))}
        />
      )}
    </div>
  );
}
