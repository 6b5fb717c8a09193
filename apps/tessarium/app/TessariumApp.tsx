// The reader's root: opens a universe, builds its readable site and shows the reader home or the reading view.
import {
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from "react";
import {
  applyUiLanguage,
  resolveUiLanguage,
  browserLanguages,
} from "../../suite/web/i18n/uiLanguage";
import { listenToHost } from "../../suite/web/hostServices";
import { FeedbackDialog } from "../../suite/web/ui/feedback/FeedbackDialog";
import type { SuiteChrome } from "../../suite/web/ui/suiteChrome";
import { isDesktopApp } from "../../suite/web/ui/platform";
import { hasMaps as siteHasMaps } from "../model/readerMaps";
import { toForwardSlashes } from "../model/readerPaths";
import type { ReaderEntity } from "../model/readerEntities";
import {
  isReaderThemeDark,
  loadReaderSettings,
  readerAppearancePath,
  readerFontStack,
  readerThemePartner,
  readerThemes,
  readReaderAppearance,
  rememberUniverse,
  saveReaderSettings,
  serializeReaderAppearance,
  themeForPreset,
  type ReaderLocalePreference,
  type ReaderSettings,
} from "../model/readerSettings";
import { buildTimeline } from "../model/readerTimeline";
import { buildReaderSite, type ReaderSite } from "../model/readerSite";
import { sanitizeReaderHtml } from "../model/sanitizeHtml";
import { serializeSiteConfig, siteConfigPath } from "../model/siteConfig";
import { universeProfilePath } from "../model/universeProfile";
import { universeProfileText } from "../model/universeProfileFile";
import { CorrectionDialog } from "../pages/CorrectionDialog";
import { ReaderPages } from "../pages/ReaderPages";
import {
  DiagnosticsDrawer,
  ReaderHome,
  ReaderLoadingScreen,
} from "./ReaderChrome";
import { CornerMenu, ReaderTopBar } from "./ReaderTopBar";
import {
  errorText,
  openExternal,
  openVaultDialog,
  readVault,
  revealUniverse,
  saveReaderFile,
  writeReaderFile,
} from "./readerBridge";
import {
  aboutMessage,
  documentationAddress,
  projectPageAddress,
  readerFeedbackVersion,
} from "./readerInfo";
import { PublicationSettings } from "./settings/PublicationSettings";
import {
  ReaderSettingsDialog,
  ReaderTypefaceSelect,
  type SettingsSection,
} from "./settings/ReaderSettingsDialog";
import { readerSettingsTexts } from "./settings/readerSettingsTexts";
import {
  UniverseProfileEditor,
  type EditedProfile,
} from "./settings/UniverseProfileEditor";
import "../styles/tessarium.css";
import { pageLocalStorage } from "../../suite/web/ui/pageStorage";

const minimumLoadingMs = 700;
const appearanceDelayMs = 500;
export const desktopOnlyMessage =
  "Open Orvanel Tessarium as a desktop app to choose a universe folder.";

type LoadStatus = "idle" | "loading" | "error";

export const openMarks = {
  start: "tessarium-open:start",
  snapshot: "tessarium-open:snapshot",
  site: "tessarium-open:site",
} as const;

const fileText = (
  files: readonly { relativePath: string; content: string; binary: boolean }[],
  path: string,
) =>
  files.find(
    (file) => !file.binary && toForwardSlashes(file.relativePath) === path,
  )?.content;

export function TessariumApp({ suiteChrome }: { suiteChrome?: SuiteChrome }) {
  const suite = suiteChrome?.suiteSettings;
  const sharedPath = suiteChrome?.sharedUniversePath ?? null;
  const [settings, setSettings] = useState<ReaderSettings>(() =>
    loadReaderSettings(pageLocalStorage()),
  );
  const [view, setView] = useState<"home" | "reader">("home");
  const [site, setSite] = useState<ReaderSite | null>(null);
  const [loadStatus, setLoadStatus] = useState<LoadStatus>("idle");
  const [readyShown, setReadyShown] = useState(false);
  const [message, setMessage] = useState("");
  const [mode, setMode] = useState<"web" | "book">("web");
  const [route, setRoute] = useState("/");
  const [cornerMenuOpen, setCornerMenuOpen] = useState(false);
  const [feedbackOpen, setFeedbackOpen] = useState(false);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [settingsSection, setSettingsSection] =
    useState<SettingsSection>("app");
  const [diagnosticsOpen, setDiagnosticsOpen] = useState(false);
  const [correctionEntity, setCorrectionEntity] = useState<ReaderEntity | null>(
    null,
  );

  const lastPreset = useRef<string | undefined>(undefined);
  const autoOpened = useRef(false);
  const lastShared = useRef<string | null>(null);
  const mountTime = useRef(Date.now());
  const timerStarted = useRef(false);
  const lastAppearanceText = useRef<string | null>(null);
  const profileText = useRef<string | undefined>(undefined);
  const openRequest = useRef(0);
  const cornerMenuRef = useRef<HTMLDivElement>(null);
  const chromeRef = useRef(suiteChrome);
  chromeRef.current = suiteChrome;

  const desktop = isDesktopApp();
  const themeId = suite?.style ?? settings.theme;
  const dark = isReaderThemeDark(themeId);
  const language = resolveUiLanguage(
    suite?.localePreference ?? settings.localePreference,
    browserLanguages(navigator),
  );

  const startLoadingTimer = useCallback(() => {
    if (timerStarted.current) return;
    timerStarted.current = true;
    const wait = Math.max(0, mountTime.current + minimumLoadingMs - Date.now());
    window.setTimeout(() => setReadyShown(true), wait);
  }, []);

  const reportReady = useCallback(() => {
    startLoadingTimer();
    chromeRef.current?.onReady();
  }, [startLoadingTimer]);

  // The last open asked for wins; an earlier one that finishes later is dropped.
  // `refresh`: the open universe read again in place, the page and the view kept.
  const openReaderUniverse = useCallback(
    async (path: string, refresh = false) => {
      const request = ++openRequest.current;
      setLoadStatus("loading");
      setMessage("");
      try {
        if (!isDesktopApp()) throw new Error(desktopOnlyMessage);
        // Marks for the open benchmark: where the time between the press and the contents goes.
        performance.mark(openMarks.start);
        const snapshot = await readVault(path);
        performance.mark(openMarks.snapshot);
        const built = buildReaderSite(
          snapshot.rootPath,
          snapshot.files,
          sanitizeReaderHtml,
        );
        performance.mark(openMarks.site);
        if (request !== openRequest.current) return;
        const appearance = readReaderAppearance(
          fileText(snapshot.files, readerAppearancePath),
        );
        lastAppearanceText.current = appearance
          ? serializeReaderAppearance(appearance)
          : null;
        profileText.current = fileText(snapshot.files, universeProfilePath);
        const preset = built.config.theme.preset;
        const presetTheme =
          preset !== lastPreset.current ? themeForPreset(preset) : undefined;
        lastPreset.current = preset;
        setSite(built);
        if (!refresh) {
          setRoute("/");
          setView("reader");
        }
        setLoadStatus("idle");
        setMessage("");
        setSettings((current) => {
          const themed =
            presetTheme === undefined
              ? current
              : { ...current, theme: presetTheme };
          const remembered = rememberUniverse(themed, snapshot.rootPath);
          // Opening is no change: a universe without an appearance file gets one only when the reader's look changes.
          if (!appearance)
            lastAppearanceText.current = serializeReaderAppearance(remembered);
          return appearance
            ? {
                ...remembered,
                theme: appearance.theme,
                primaryFont: appearance.primaryFont,
              }
            : remembered;
        });
      } catch (error) {
        if (request !== openRequest.current) return;
        setLoadStatus("error");
        setMessage(errorText(error));
      }
      if (!refresh) reportReady();
    },
    [reportReady],
  );

  // Notes change while another application is in front: coming back to the reader reads the universe again.
  const active = suiteChrome?.active ?? true;
  const wasActive = useRef(active);
  const openPath = site?.vaultPath ?? null;
  useEffect(() => {
    const cameBack = active && !wasActive.current;
    wasActive.current = active;
    if (cameBack && openPath !== null) void openReaderUniverse(openPath, true);
  }, [active, openPath, openReaderUniverse]);

  // Language and look.
  useEffect(() => {
    applyUiLanguage(suite?.localePreference ?? settings.localePreference);
  }, [suite?.localePreference, settings.localePreference]);
  useEffect(() => {
    const root = document.documentElement;
    root.setAttribute("data-theme", themeId);
    root.style.setProperty(
      "--ov-primary-font",
      readerFontStack(suite?.primaryFont ?? settings.primaryFont),
    );
    root.style.removeProperty("--ts-accent");
    saveReaderSettings(pageLocalStorage(), settings);
  }, [themeId, suite?.primaryFont, settings]);

  // The reading appearance travels with the universe, written once the choices settle.
  const appearanceText = serializeReaderAppearance(settings);
  useEffect(() => {
    if (!desktop || !site || appearanceText === lastAppearanceText.current)
      return;
    const vaultPath = site.vaultPath;
    const timer = window.setTimeout(() => {
      lastAppearanceText.current = appearanceText;
      saveReaderFile(vaultPath, readerAppearancePath, appearanceText).then(
        (result) => {
          if (!result.ok && lastAppearanceText.current === appearanceText)
            lastAppearanceText.current = null;
        },
        () => {
          if (lastAppearanceText.current === appearanceText)
            lastAppearanceText.current = null;
        },
      );
    }, appearanceDelayMs);
    return () => window.clearTimeout(timer);
  }, [desktop, site, appearanceText]);

  // Opening automatically: the suite's shared universe, else the last one used.
  useEffect(() => {
    if (sharedPath !== null) {
      if (sharedPath !== lastShared.current && sharedPath !== site?.vaultPath) {
        lastShared.current = sharedPath;
        void openReaderUniverse(sharedPath);
      }
      return;
    }
    const recent = settings.recentUniverse;
    if (
      desktop &&
      !site &&
      loadStatus === "idle" &&
      recent &&
      !recent.startsWith("browser:")
    ) {
      if (!autoOpened.current) {
        autoOpened.current = true;
        void openReaderUniverse(recent);
      }
      return;
    }
    if (!autoOpened.current) {
      startLoadingTimer();
      // Inside the suite with nothing to open, the suite must not wait for a universe.
      chromeRef.current?.onReady();
    }
  }, [
    sharedPath,
    site,
    loadStatus,
    desktop,
    settings.recentUniverse,
    openReaderUniverse,
    startLoadingTimer,
  ]);

  // Escape closes the dialogs and the drawer, and the corner menu; a press outside the menu closes it.
  useEffect(() => {
    if (suiteChrome && !suiteChrome.active) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      setSettingsOpen(false);
      setDiagnosticsOpen(false);
      setCorrectionEntity(null);
      setCornerMenuOpen(false);
    };
    const onPointer = (event: PointerEvent) => {
      if (
        cornerMenuRef.current &&
        !cornerMenuRef.current.contains(event.target as Node)
      )
        setCornerMenuOpen(false);
    };
    document.addEventListener("keydown", onKey);
    document.addEventListener("pointerdown", onPointer);
    return () => {
      document.removeEventListener("keydown", onKey);
      document.removeEventListener("pointerdown", onPointer);
    };
  }, [suiteChrome]);

  const openUniverse = useCallback(async () => {
    if (!isDesktopApp()) {
      setLoadStatus("error");
      setMessage(desktopOnlyMessage);
      return;
    }
    try {
      const chosen = await openVaultDialog();
      if (chosen) await openReaderUniverse(chosen);
    } catch (error) {
      setLoadStatus("error");
      setMessage(errorText(error));
    }
  }, [openReaderUniverse]);

  const reveal = useCallback(() => {
    if (!site) return;
    revealUniverse(site.vaultPath).catch((error: unknown) => {
      setLoadStatus("error");
      setMessage(errorText(error));
    });
  }, [site]);

  const toggleTheme = useCallback(() => {
    if (suite) suite.onToggleStyleMode();
    else
      setSettings((current) => ({
        ...current,
        theme: readerThemePartner(current.theme),
      }));
  }, [suite]);

  const openDocs = useCallback(() => {
    if (documentationAddress) openExternal(documentationAddress);
  }, []);

  const reload = useCallback(() => {
    if (site) void openReaderUniverse(site.vaultPath);
  }, [site, openReaderUniverse]);

  // Menu ids of the reader; the native menu does not send them, but a host may.
  const menuActions = useRef<(id: string) => void>(() => {});
  menuActions.current = (id: string) => {
    if (id === "ts:file:open-universe") void openUniverse();
    else if (id === "ts:file:reveal-universe") reveal();
    else if (id === "ts:view:toggle-light-dark") toggleTheme();
    else if (id === "ts:view:mode-web") setMode("web");
    else if (id === "ts:view:mode-book") setMode("book");
    else if (id === "ts:view:reload") window.location.reload();
    else if (id === "ts:help:about") {
      setMessage(aboutMessage);
      setLoadStatus("error");
    } else if (id === "ts:help:docs") openDocs();
  };
  useEffect(
    () =>
      listenToHost<string>("tessarium-menu", (id) => menuActions.current(id)),
    [],
  );

  const openSettings = (section: SettingsSection) => {
    setSettingsSection(section);
    setSettingsOpen(true);
  };

  const saveProfile = async (edited: EditedProfile) => {
    if (!site) return;
    const text = universeProfileText(
      profileText.current,
      edited.name,
      edited.icon,
    );
    await writeReaderFile(
      site.vaultPath,
      universeProfilePath,
      text,
      "Could not save universe profile.",
    );
    profileText.current = text;
    const name = edited.name.trim();
    setSite(
      (current) =>
        current && {
          ...current,
          universeProfile: {
            ...(name === "" ? {} : { name }),
            icon: edited.icon,
          },
        },
    );
  };

  const savePublication = async (statuses: string[]) => {
    if (!site) return;
    const config = {
      ...site.config,
      publication: { ...site.config.publication, statuses },
    };
    await writeReaderFile(
      site.vaultPath,
      siteConfigPath,
      serializeSiteConfig(config),
      "Could not save publication settings.",
    );
    await openReaderUniverse(site.vaultPath);
  };

  const texts = readerSettingsTexts(language);
  const appearance = (
    <>
      <label className="typography-setting">
        <span>{texts.style}</span>
        <select
          value={themeId}
          onChange={(event) =>
            suite
              ? suite.onStyleChange(event.target.value)
              : setSettings({ ...settings, theme: event.target.value })
          }
        >
          {readerThemes.map((theme) => (
            <option key={theme.id} value={theme.id}>
              {theme.label}
            </option>
          ))}
        </select>
      </label>
      <ReaderTypefaceSelect
        language={language}
        value={suite?.primaryFont ?? settings.primaryFont}
        onChange={(id) =>
          suite
            ? suite.onPrimaryFontChange(id)
            : setSettings({ ...settings, primaryFont: id })
        }
      />
    </>
  );
  const universeContent = site && (
    <>
      <UniverseProfileEditor site={site} onSave={saveProfile} />
      <PublicationSettings site={site} onSave={savePublication} />
      <p className="universe-folder-path">{site.vaultPath}</p>
      <button type="button" onClick={reveal}>
        Show in Explorer
      </button>
    </>
  );
  const settingsDialog = settingsOpen && (
    <ReaderSettingsDialog
      section={settingsSection}
      onSectionChange={setSettingsSection}
      onClose={() => setSettingsOpen(false)}
      appearance={appearance}
      universe={view === "reader" ? universeContent || undefined : undefined}
      onOpenDocs={openDocs}
      suiteSettings={suite}
      language={language}
      localePreference={settings.localePreference}
      onLocalePreferenceChange={(value) =>
        setSettings({
          ...settings,
          localePreference: value as ReaderLocalePreference,
        })
      }
    />
  );
  const feedback = feedbackOpen && (
    <FeedbackDialog
      appId="tessarium"
      screen={view === "reader" ? "reader" : "home"}
      version={readerFeedbackVersion}
      onClose={() => setFeedbackOpen(false)}
      onOpenExternal={openExternal}
    />
  );
  const hasTimeline = useMemo(
    () => (site ? buildTimeline(site.entities).length > 0 : false),
    [site],
  );
  const hasMaps = useMemo(() => (site ? siteHasMaps(site) : false), [site]);

  // The reader's stylesheet is scoped to this root, which also tells it whether the theme is dark.
  const frame = (content: ReactNode) => (
    <div className={`tessarium-app ${dark ? "is-dark" : "is-light"}`}>
      {content}
    </div>
  );

  if (!suiteChrome && !readyShown) {
    return frame(
      <ReaderLoadingScreen
        message={
          loadStatus === "loading"
            ? "Opening your universe…"
            : "Preparing your reading space…"
        }
      />,
    );
  }

  if (view === "home" || !site) {
    if (sharedPath !== null) {
      return frame(
        <main
          className="suite-shared-world-loading tessarium-shell"
          aria-busy={loadStatus === "loading"}
        >
          {/* The switcher stays reachable, also when this universe cannot be read here. */}
          <div className="suite-shared-world-switcher">
            {suiteChrome?.renderAppSwitcher()}
          </div>
          <p>
            {loadStatus === "error" ? message : "Opening the shared world..."}
          </p>
          {loadStatus === "error" && (
            <button
              type="button"
              className="primary-action"
              onClick={suiteChrome?.onHome}
            >
              Choose another world
            </button>
          )}
        </main>,
      );
    }
    return frame(
      <>
        <ReaderHome
          site={site}
          loading={loadStatus === "loading"}
          message={message}
          isError={loadStatus === "error"}
          dark={dark}
          recentUniverses={settings.recentUniverses}
          recentUniverse={settings.recentUniverse}
          settingsDialog={settingsDialog}
          onOpenUniverse={() => void openUniverse()}
          onOpenRecent={(path) => {
            const target = path ?? settings.recentUniverse;
            if (target) void openReaderUniverse(target);
          }}
          onContinue={() => setView("reader")}
          onSettings={() => openSettings("app")}
          onFeedback={() => setFeedbackOpen(true)}
          onToggleTheme={toggleTheme}
        />
        {feedback}
      </>,
    );
  }

  const entityOnPage = site.entities.find((entity) => entity.route === route);
  const leftMost = suiteChrome ? (
    suiteChrome.renderAppSwitcher()
  ) : (
    <CornerMenu
      open={cornerMenuOpen}
      onToggle={() => setCornerMenuOpen((open) => !open)}
      menuRef={cornerMenuRef}
      actions={{
        onReaderHome: () => setView("home"),
        onOpenUniverse: () => void openUniverse(),
        onSettings: () => openSettings("app"),
        onGitHub: () => projectPageAddress && openExternal(projectPageAddress),
        onFeedback: () => setFeedbackOpen(true),
        onAbout: () => openSettings("about"),
      }}
    />
  );
  return frame(
    <div className="app-shell tessarium-shell" data-reader-route={route}>
      <ReaderTopBar
        site={site}
        route={route}
        mode={mode}
        dark={dark}
        hasTimeline={hasTimeline}
        hasMaps={hasMaps}
        leftMost={leftMost}
        navigate={setRoute}
        onHome={() => (suiteChrome ? suiteChrome.onHome() : setView("home"))}
        onUniverseSettings={() => openSettings("universe")}
        onAppSettings={() => openSettings("app")}
        onReveal={reveal}
        onMode={setMode}
        onDiagnostics={() => setDiagnosticsOpen((open) => !open)}
        onFeedback={() => setFeedbackOpen(true)}
        onToggleTheme={toggleTheme}
      />
      {settingsDialog}
      {diagnosticsOpen && (
        <DiagnosticsDrawer
          warnings={site.warnings}
          canSuggest={entityOnPage !== undefined}
          onSuggest={() => entityOnPage && setCorrectionEntity(entityOnPage)}
          onClose={() => setDiagnosticsOpen(false)}
        />
      )}
      {loadStatus === "error" && message && (
        <p className="reader-status" role="status">
          {message}
        </p>
      )}
      <ReaderPages
        site={site}
        mode={mode}
        route={route}
        navigate={setRoute}
        refresh={reload}
        onSuggestCorrection={setCorrectionEntity}
      />
      {correctionEntity && (
        <CorrectionDialog
          key={correctionEntity.id}
          site={site}
          entity={correctionEntity}
          onClose={() => setCorrectionEntity(null)}
        />
      )}
      {feedback}
    </div>,
  );
}
