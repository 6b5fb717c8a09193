import { lazy, Suspense, useCallback, useMemo, useRef, useState, type CSSProperties } from "react";
import { invoke } from "../hostBridge";
import { openExternalUrl, revealInFileManager } from "../hostServices";
import { UiLanguageProvider } from "../i18n/UiLanguageProvider";
import { isDarkTheme } from "../themes/themeRegistry";
import { DialogProvider } from "../ui/dialogs/DialogProvider";
import { isDesktopApp } from "../ui/platform";
import { ToastProvider, useToast } from "../ui/toasts/ToastProvider";
import type { ToastKind } from "../ui/toasts/toastQueue";
import { BrindlewickMount } from "./mounts/BrindlewickMount";
import { TessariumMount } from "./mounts/TessariumMount";
import { SuiteHomeLayer } from "./home/SuiteHomeLayer";
import { useBrowserReloadKeys, useHostInfo } from "./hooks/useHostInfo";
import { useOverlayLifetime } from "./hooks/useOverlayLifetime";
import { useSharedSettings } from "./hooks/useSharedSettings";
import { useShellStorage } from "./hooks/useShellStorage";
import { useSuiteMenu } from "./hooks/useSuiteMenu";
import { useUpdateFlow } from "./hooks/useUpdateFlow";
import { useVersionControl } from "./hooks/useVersionControl";
import { readRecentUniverses } from "./recentUniverses";
import {
  adoptUniverse,
  chooseUniverse,
  continueFromHome,
  endOverlay,
  hideFeedbackPrompt,
  initialShellState,
  markAppReady,
  removeRecentUniverse,
  selectApp,
  setHomeMessage,
  showHome,
  type ShellState,
} from "./shellState";
import { appIds, type AppId } from "../ui/suiteApps";
import type { SuiteChrome, SuiteSettings, UnsavedWorkCheck } from "../ui/suiteChrome";
import { SuiteIntro } from "./SuiteIntro";
import type { SuiteMenuAction } from "./suiteMenu";
import { pageLocalStorage } from "../ui/pageStorage";
import { SuiteTransition } from "./SuiteTransition";
import { typefaceStack } from "../ui/typefaces";
import { errorText, updatePlatform, updatePopupVisible } from "../ui/update/updateState";

// Rarely shown parts of the shell load when first shown, so the first script holds only what the
// first screen needs. The app switcher comes with an application, whose own code loads then too.
const VersionControlDialog = lazy(() => import("../versionControl/VersionControlDialog").then((module) => ({ default: module.VersionControlDialog })));
const FeedbackDialog = lazy(() => import("../ui/feedback/FeedbackDialog").then((module) => ({ default: module.FeedbackDialog })));
const UpdatePopup = lazy(() => import("./update/UpdatePopup").then((module) => ({ default: module.UpdatePopup })));
const SuiteAppSwitcher = lazy(() => import("./SuiteAppSwitcher").then((module) => ({ default: module.SuiteAppSwitcher })));
const HalvenmoorApp = lazy(() => import("../../../halvenmoor/workspace/HalvenmoorApp").then((module) => ({ default: module.HalvenmoorApp })));

// The suite's own toasts tell the outcome of what the user started from inside an application.
export function SuiteRoot() {
  return (
    <ToastProvider>
      <SuiteShell />
    </ToastProvider>
  );
}

function SuiteShell() {
  const [store] = useState(pageLocalStorage);
  const [desktop] = useState(isDesktopApp);
  const [shell, setShell] = useState<ShellState>(() => initialShellState(store, window.location.pathname));
  const [feedbackOpen, setFeedbackOpen] = useState(false);
  const unsavedWorkChecks = useRef(new Map<AppId, UnsavedWorkCheck>());
  const { showToast } = useToast();

  const { overlay, sharedUniversePath, activeApp, recentUniverses, homeVisible } = shell;
  const settings = useSharedSettings(store);
  const host = useHostInfo(desktop);
  const versionControl = useVersionControl(sharedUniversePath, desktop, homeVisible);
  useShellStorage(store, shell, setShell);
  useBrowserReloadKeys(desktop);
  useOverlayLifetime(overlay, store, useCallback(() => setShell(endOverlay), []));

  const homeMessage = useCallback((message: string | null) => setShell((state) => setHomeMessage(state, message)), []);

  // Whether the update the user started last was started from inside an application.
  const updateStartedInApp = useRef(false);
  const updates = useUpdateFlow({
    desktop,
    announce: (message: string | null, outcome: ToastKind | null) => {
      homeMessage(message);
      if (message !== null && outcome !== null && updateStartedInApp.current) showToast(message, outcome);
    },
    hasUnsavedWork: () => [...unsavedWorkChecks.current.values()].some((hasUnsavedWork) => hasUnsavedWork()),
  });
  const homeVisibleRef = useRef(homeVisible);
  homeVisibleRef.current = homeVisible;
  const { check, installPending } = updates;
  const checkUpdates = useCallback(
    (install: boolean, inApp = !homeVisibleRef.current) => {
      updateStartedInApp.current = inApp;
      void check(install);
    },
    [check],
  );
  const installUpdate = useCallback(() => {
    updateStartedInApp.current = !homeVisibleRef.current;
    installPending();
  }, [installPending]);

  const select = useCallback((app: AppId) => setShell((state) => selectApp(state, app, desktop)), [desktop]);

  useSuiteMenu(desktop, (action: SuiteMenuAction) => {
    if (action.kind === "app") select(action.app);
    else if (action.kind === "toggle-style-mode") settings.toggleStyleMode();
    else if (action.kind === "style") settings.applyStyleName(action.style);
    else if (action.kind === "update") checkUpdates(true);
    else if (action.kind === "version-control") versionControl.openDialog();
    else homeMessage(`Orvanel Vorne ${host.version} - private authoring suite.`);
  });

  const { update } = updates;
  const suiteSettings = useMemo<SuiteSettings>(
    () => ({
      localePreference: settings.localePreference,
      locale: settings.locale,
      onLocalePreferenceChange: settings.setLocalePreference,
      primaryFont: settings.primaryFont,
      onPrimaryFontChange: settings.setPrimaryFont,
      style: settings.style,
      onStyleChange: settings.setStyle,
      onToggleStyleMode: settings.toggleStyleMode,
      update: {
        appName: "Orvanel Vorne",
        currentVersion: host.version,
        identifier: host.identifier,
        platform: updatePlatform(navigator.userAgent),
        ...update,
        onCheck: () => checkUpdates(false),
        onInstall: installUpdate,
      },
      versionControl: versionControl.summary,
    }),
    [settings, host, update, checkUpdates, installUpdate, versionControl.summary],
  );

  const { style } = settings;
  const chromes = useMemo(() => {
    const chromeFor = (app: AppId): SuiteChrome => ({
      active: app === activeApp,
      sharedUniversePath,
      onReady: () => setShell((state) => markAppReady(state, app)),
      onHome: () => setShell((state) => showHome(state, app, readRecentUniverses(store))),
      onReload: () => window.location.reload(),
      registerUnsavedWorkCheck: (hasUnsavedWork) => {
        unsavedWorkChecks.current.set(app, hasUnsavedWork);
        return () => {
          if (unsavedWorkChecks.current.get(app) === hasUnsavedWork) unsavedWorkChecks.current.delete(app);
        };
      },
      onUniverseOpened: (path) => setShell((state) => adoptUniverse(state, path)),
      renderAppSwitcher: () => (
        <Suspense fallback={null}>
          <SuiteAppSwitcher activeApp={activeApp} dark={isDarkTheme(style)} onSelectApp={select} onUpdate={() => checkUpdates(true, true)} />
        </Suspense>
      ),
      suiteSettings,
    });
    return { halvenmoor: chromeFor("halvenmoor"), brindlewick: chromeFor("brindlewick"), tessarium: chromeFor("tessarium") };
  }, [activeApp, sharedUniversePath, store, select, checkUpdates, suiteSettings, style]);

  const shellStyle = { "--ov-primary-font": typefaceStack(settings.primaryFont) } as CSSProperties;
  const popupVisible = updatePopupVisible(update, {
    hasPendingUpdate: updates.pendingUpdate !== null,
    dismissed: updates.popupDismissed,
    installFailed: updates.installFailure !== null,
  });

  return (
    // The update status is on the container so that tests can wait for a check to end.
    <div className="suite-shell" style={shellStyle} data-update-status={update.status}>
      {versionControl.dialogOpen && (
        <Suspense fallback={<div className="suite-vcs-backdrop" aria-busy="true" />}>
          <VersionControlDialog rootPath={sharedUniversePath} onClose={versionControl.closeDialog} onStatusChange={versionControl.onStatusChange} />
        </Suspense>
      )}
      {popupVisible && (
        <Suspense fallback={null}>
          <UpdatePopup update={suiteSettings.update} installFailure={updates.installFailure} onDismiss={updates.dismissPopup} />
        </Suspense>
      )}
      {homeVisible && (
        <UiLanguageProvider language={settings.locale}>
          <DialogProvider>
            <SuiteHomeLayer
              sharedUniversePath={sharedUniversePath}
              recentUniverses={recentUniverses}
              message={shell.homeMessage}
              versionControl={versionControl.summary}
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
              onToggleTheme={settings.toggleStyleMode}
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
                <UiLanguageProvider language={settings.locale}>
                  <ToastProvider>
                    <DialogProvider>
                      <Suspense fallback={null}>
                        <HalvenmoorApp suiteChrome={chromes[app]} />
                      </Suspense>
                    </DialogProvider>
                  </ToastProvider>
                </UiLanguageProvider>
              ) : app === "tessarium" ? (
                <TessariumMount suiteChrome={chromes[app]} />
              ) : (
                <BrindlewickMount suiteChrome={chromes[app]} />
              ))}
          </section>
        );
      })}
      {overlay?.boot && <SuiteIntro app={overlay.app} />}
      {overlay && !overlay.boot && overlay.app && <SuiteTransition app={overlay.app} />}
      {feedbackOpen && (
        <Suspense fallback={<div className="feedback-modal-backdrop" aria-busy="true" />}>
          <FeedbackDialog
            appId={activeApp}
            screen="suite-home"
            version={host.version}
            onClose={() => setFeedbackOpen(false)}
            onOpenExternal={(url) => void openExternalUrl(url).catch((error: unknown) => homeMessage(errorText(error)))}
          />
        </Suspense>
      )}
    </div>
  );
}
