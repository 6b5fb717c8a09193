// The story application's settings dialog: suite pages inside the suite, universe pages, application pages.
import { X } from "lucide-react";
import { useEffect, useMemo, useState, type ReactNode } from "react";
import {
  getStorySettingsTexts,
  type StorySettingsTexts,
} from "../../../suite/web/i18n/storySettingsTexts";
import {
  browserLanguages,
  resolveUiLanguage,
} from "../../../suite/web/i18n/uiLanguage";
import {
  appThemes,
  getTheme,
  normalizeThemeId,
  toggleThemeMode,
} from "../../../suite/web/themes/themeRegistry";
import { ModalDialog } from "../../../suite/web/ui/dialogs/ModalDialog";
import { isDesktopApp } from "../../../suite/web/ui/platform";
import { SuiteSettingsPanel } from "../../../suite/web/ui/settings/SuiteSettingsPanel";
import { UpdateSettingsPanel } from "../../../suite/web/ui/settings/UpdateSettingsPanel";
import type { SuiteSettings } from "../../../suite/web/ui/suiteChrome";
import type {
  EventCategory,
  SpeechBeatCounter,
  StoryProject,
} from "../../model/project";
import type { StoryFinding } from "../../model/storyFinding";
import type { UniverseCustomization } from "../../root/universeCustomization";
import type { StoryFileState } from "../../storage/storyFileState";
import type {
  AuthoringDisplaySettings,
  CanvasBackgroundSettings,
  NodeColorKind,
  StorySettings,
} from "../storySettings";
import { StoryUniverseIcon } from "../../chrome/StoryUniverseIcon";
import { detectBrowserLocale } from "../../model/localisation";
import { LanguagesEditor } from "../../panels/LanguagesEditor";
import { EventCategoriesEditor } from "./EventCategoriesEditor";

export type StorySettingsPage =
  | "suite"
  | "update"
  | "overview"
  | "authoring"
  | "markdown"
  | "bridge"
  | "workspace"
  | "recents"
  | "tutorials";

export interface StorySettingsPanelProps {
  readonly project: StoryProject | undefined;
  readonly fileState: StoryFileState;
  readonly settings: StorySettings;
  readonly findings: readonly StoryFinding[];
  readonly theme: string;
  readonly suiteSettings?: SuiteSettings;
  onUpdateEventCategories(next: EventCategory[]): void;
  onAuthoringDisplayChange(patch: Partial<AuthoringDisplaySettings>): void;
  onUpdateSpeechBeatCounter(patch: Partial<SpeechBeatCounter>): void;
  onCanvasBackgroundChange(patch: Partial<CanvasBackgroundSettings>): void;
  onNodeColorChange(kind: NodeColorKind, color: string): void;
  onThemeChange(id: string): void;
  onToggleTheme(): void;
  onInspectorTabCloseSelectsNextChange(value: boolean): void;
  onCollapseInspectorTabOnCanvasClickChange(value: boolean): void;
  onInspectorDebugEnabledChange(value: boolean): void;
  onShowStatusMessagesChange(value: boolean): void;
  onLocalePreferenceChange(value: string): void;
  onConnectBridge(): void;
  onVerifyBridge(): void;
  onDisconnectBridge(): void;
  onOpenUniverse(): void;
  onOpenRecentUniverse(path: string): void;
  onRemoveRecentUniverse(path: string): void;
  onSaveUniverseProfile(draft: UniverseCustomization): Promise<void>;
  onResetOnboarding(): void;
  onClose(): void;
}

interface NavGroup {
  readonly group: string;
  readonly pages: readonly {
    readonly id: StorySettingsPage;
    readonly label: string;
  }[];
}

export function storySettingsNavigation(
  inSuite: boolean,
  texts: StorySettingsTexts,
): NavGroup[] {
  const groups: NavGroup[] = [];
  if (inSuite)
    groups.push({
      group: texts.vorne,
      pages: [
        { id: "suite", label: texts.suite },
        { id: "update", label: texts.update },
      ],
    });
  groups.push(
    {
      group: texts.universe,
      pages: [
        { id: "overview", label: texts.overview },
        { id: "authoring", label: texts.authoring },
        { id: "markdown", label: "Markdown" },
        { id: "bridge", label: texts.bridge },
      ],
    },
    {
      group: texts.application,
      pages: [
        { id: "workspace", label: texts.workspace },
        { id: "recents", label: texts.recents },
        { id: "tutorials", label: texts.tutorials },
      ],
    },
  );
  return groups;
}

const nodeColorFields: readonly (readonly [NodeColorKind, string])[] = [
  ["sequence", "Sequence"],
  ["start", "Start"],
  ["branch", "Branch"],
  ["event", "Event"],
  ["decision", "Decision"],
  ["outcome", "Outcome"],
  ["inkSection", "Ink"],
  ["knowledge", "Knowledge"],
  ["runtimeAction", "Runtime action"],
];

const ICON_PRESETS = ["book", "globe", "castle", "sparkles"] as const;

function ReadOnly({ label, value }: { label: string; value: ReactNode }) {
  return (
    <div className="story-setting-readonly">
      <span>{label}</span>
      <strong>{value}</strong>
    </div>
  );
}

function Check({
  label,
  checked,
  onChange,
}: {
  label: string;
  checked: boolean;
  onChange(value: boolean): void;
}) {
  return (
    <label className="story-setting-check">
      <input
        type="checkbox"
        checked={checked}
        onChange={(event) => onChange(event.target.checked)}
      />
      <span>{label}</span>
    </label>
  );
}

function PageHeading({
  title,
  description,
}: {
  title: string;
  description: string;
}) {
  return (
    <>
      <h2>{title}</h2>
      <p className="settings-description">{description}</p>
    </>
  );
}

export function bridgeStatusLabel(
  bridge: StorySettings["halvenmoorBridge"],
): string {
  if (!bridge.connected) return "Disconnected";
  if (bridge.lastStatus === "ok") return "Connected";
  if (bridge.lastStatus === "error") return "Connection issue";
  return "Connected, not verified";
}

const pathName = (path: string) =>
  path.split(/[\\/]/).filter(Boolean).at(-1) ?? path;

function OverviewPage(props: StorySettingsPanelProps) {
  const { project, fileState, findings } = props;
  const profile = fileState.universeProfile;
  const universeName =
    profile?.name ??
    project?.name ??
    (fileState.universePath ? pathName(fileState.universePath) : "");
  const fromProfile = useMemo<UniverseCustomization>(() => {
    const locale = detectBrowserLocale();
    return {
      name: universeName,
      icon: profile?.icon ?? { type: "preset", value: "book" },
      primaryLocale: profile?.localization.primaryLocale ?? locale,
      locales: profile?.localization.locales ?? [locale],
      localeNames: profile?.localization.localeNames ?? {},
    };
  }, [universeName, profile]);
  const [draft, setDraft] = useState<UniverseCustomization>(fromProfile);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => setDraft(fromProfile), [fromProfile]);
  const errors = findings.filter(
    (finding) => finding.severity === "error",
  ).length;
  const warnings = findings.length - errors;
  const save = async () => {
    setSaving(true);
    setError(null);
    try {
      await props.onSaveUniverseProfile({
        ...draft,
        name: draft.name.trim() || universeName,
      });
    } catch (caught) {
      setError(caught instanceof Error ? caught.message : String(caught));
    } finally {
      setSaving(false);
    }
  };
  const partner = getTheme(toggleThemeMode(props.theme));
  return (
    <div className="story-settings-page" data-page="overview">
      <StoryUniverseIcon profile={profile} size={42} />
      <h2>{universeName || "Orvanel Brindlewick"}</h2>
      <p className="settings-description">
        {fileState.universePath ?? "Open a universe folder to begin."}
      </p>
      {project && (
        <section className="story-settings-card">
          <label>
            <span>Universe name</span>
            <input
              value={draft.name}
              placeholder={universeName}
              onChange={(event) =>
                setDraft({ ...draft, name: event.target.value })
              }
            />
          </label>
          <StoryUniverseIcon
            profile={{ name: draft.name, icon: draft.icon }}
            size={48}
          />
          <LanguagesEditor
            value={{
              primaryLocale: draft.primaryLocale ?? detectBrowserLocale(),
              locales: draft.locales ?? [],
              localeNames: draft.localeNames ?? {},
            }}
            fallbackLocale={detectBrowserLocale()}
            onChange={(next) =>
              setDraft((current) => ({
                ...current,
                primaryLocale: next.primaryLocale,
                locales: next.locales,
                localeNames: next.localeNames ?? {},
              }))
            }
          />
          <div className="story-settings-icon-presets">
            {ICON_PRESETS.map((preset) => (
              <button
                key={preset}
                type="button"
                aria-pressed={
                  draft.icon?.type === "preset" && draft.icon.value === preset
                }
                onClick={() =>
                  setDraft({
                    ...draft,
                    icon: { type: "preset", value: preset },
                  })
                }
              >
                {`Use ${preset} icon`}
              </button>
            ))}
          </div>
          <label className="story-settings-image-button">
            <span>Use PNG or JPG</span>
            <input
              type="file"
              accept="image/png,image/jpeg"
              onChange={(event) => {
                const file = event.target.files?.[0];
                if (
                  !file ||
                  (file.type !== "image/png" && file.type !== "image/jpeg")
                )
                  return;
                const reader = new FileReader();
                reader.onload = () => {
                  if (typeof reader.result === "string")
                    setDraft((current) => ({
                      ...current,
                      icon: { type: "image", value: reader.result as string },
                    }));
                };
                reader.readAsDataURL(file);
              }}
            />
          </label>
          <button type="button" disabled={saving} onClick={() => void save()}>
            Save customization
          </button>
          {error && <p role="alert">{error}</p>}
        </section>
      )}
      <div className="story-settings-counts">
        <ReadOnly label="Sequences" value={project?.sequences.length ?? 0} />
        <ReadOnly label="Branches" value={project?.branches.length ?? 0} />
        <ReadOnly label="Events" value={project?.events.length ?? 0} />
        <ReadOnly label="Errors / warnings" value={`${errors}/${warnings}`} />
      </div>
      <button type="button" onClick={props.onOpenUniverse}>
        Open universe folder
      </button>
      <button type="button" onClick={props.onToggleTheme}>
        {partner.isDark ? "Toggle dark mode" : "Toggle light mode"}
      </button>
    </div>
  );
}

function AuthoringPage(props: StorySettingsPanelProps) {
  const { project, fileState, settings, findings } = props;
  const display = settings.authoringDisplay;
  const counter = project?.authoringPreferences.speechBeatCounter;
  const usedCategoryIds = useMemo(
    () => new Set((project?.events ?? []).map((event) => event.type)),
    [project],
  );
  const subtitle =
    fileState.universePath && fileState.storyPath
      ? `${pathName(fileState.universePath)} / ${pathName(fileState.storyPath)}`
      : "Orvanel Brindlewick stores story graph data inside .orvanel/.brindlewick.";
  return (
    <div className="story-settings-page" data-page="authoring">
      <PageHeading title="Branching authoring" description={subtitle} />
      <ReadOnly
        label="Story file"
        value={fileState.storyPath ?? "Not created yet"}
      />
      <ReadOnly
        label="Runtime validation"
        value={findings.length > 0 ? `${findings.length} finding(s)` : "Clean"}
      />
      {project && (
        <EventCategoriesEditor
          categories={project.eventCategories}
          usedCategoryIds={usedCategoryIds}
          onChange={props.onUpdateEventCategories}
        />
      )}
      <section className="story-settings-card">
        <PageHeading
          title="Canvas information"
          description="Choose which icon-and-number metrics appear on event and decision nodes."
        />
        <Check
          label="Decisions"
          checked={display.showDecisionCount}
          onChange={(value) =>
            props.onAuthoringDisplayChange({ showDecisionCount: value })
          }
        />
        <Check
          label="Outcomes"
          checked={display.showOutcomeCount}
          onChange={(value) =>
            props.onAuthoringDisplayChange({ showOutcomeCount: value })
          }
        />
        <Check
          label="Dialogue elements"
          checked={display.showDialogueCount}
          onChange={(value) =>
            props.onAuthoringDisplayChange({ showDialogueCount: value })
          }
        />
        <Check
          label="Character count"
          checked={display.showCharacterCount}
          onChange={(value) =>
            props.onAuthoringDisplayChange({ showCharacterCount: value })
          }
        />
        <Check
          label="Word count"
          checked={display.showWordCount}
          onChange={(value) =>
            props.onAuthoringDisplayChange({ showWordCount: value })
          }
        />
      </section>
      <section className="story-settings-card">
        <PageHeading
          title="Speech beat counter"
          description="The default maximum per speech beat is saved with the universe. You can also right-click a speech beat counter on the canvas to edit it; individual events can still override it from the event editor."
        />
        <fieldset disabled={!project}>
          <Check
            label="Show counter"
            checked={counter?.enabled ?? true}
            onChange={(value) =>
              props.onUpdateSpeechBeatCounter({ enabled: value })
            }
          />
          <label>
            <span>Measure</span>
            <select
              value={counter?.unit ?? "characters"}
              onChange={(event) =>
                props.onUpdateSpeechBeatCounter({
                  unit: event.target.value === "words" ? "words" : "characters",
                })
              }
            >
              <option value="characters">Characters</option>
              <option value="words">Words</option>
            </select>
          </label>
          <label>
            <span>Maximum</span>
            <input
              type="number"
              min={1}
              max={2000}
              step={1}
              value={counter?.target ?? 120}
              onChange={(event) =>
                props.onUpdateSpeechBeatCounter({
                  target: Number(event.target.value),
                })
              }
            />
          </label>
        </fieldset>
      </section>
    </div>
  );
}

function MarkdownPage() {
  return (
    <div className="story-settings-page" data-page="markdown">
      <PageHeading
        title="Markdown working copies"
        description="Canon Markdown remains owned by Halvenmoor. Editable variants are saved as working copies."
      />
      <ReadOnly
        label="Working copy folder"
        value=".orvanel/.brindlewick/working-copies"
      />
      <ReadOnly
        label="Supported draft formats"
        value="Markdown, Ink Beat, GameData, Frontmatter"
      />
      <ReadOnly
        label="Canon editing"
        value="Read-only from Orvanel Brindlewick"
      />
    </div>
  );
}

function BridgePage(props: StorySettingsPanelProps) {
  const bridge = props.settings.halvenmoorBridge;
  return (
    <div className="story-settings-page" data-page="bridge">
      <PageHeading
        title="Halvenmoor bridge"
        description="Use the bridge only when Orvanel Brindlewick should read a local Halvenmoor universe folder."
      />
      <ReadOnly label="Status" value={bridgeStatusLabel(bridge)} />
      <ReadOnly
        label="Runtime"
        value={isDesktopApp() ? "Desktop host bridge" : "Web preview"}
      />
      <ReadOnly
        label="Last check"
        value={
          bridge.lastCheckedAt !== undefined
            ? new Date(bridge.lastCheckedAt).toLocaleString()
            : "Never"
        }
      />
      <ReadOnly
        label="Last universe"
        value={props.settings.lastOpenedProject ?? "None"}
      />
      <button type="button" onClick={props.onConnectBridge}>
        Connect bridge
      </button>
      <button type="button" onClick={props.onVerifyBridge}>
        Verify connection
      </button>
      <button type="button" onClick={props.onDisconnectBridge}>
        Disconnect bridge
      </button>
      {bridge.lastMessage && (
        <p className={`bridge-note ${bridge.lastStatus ?? "disconnected"}`}>
          {bridge.lastMessage}
        </p>
      )}
    </div>
  );
}

function WorkspacePage(
  props: StorySettingsPanelProps & { texts: StorySettingsTexts },
) {
  const { settings, texts } = props;
  const background = settings.canvasBackground;
  return (
    <div className="story-settings-page" data-page="workspace">
      <PageHeading
        title="Workspace"
        description="Theme and onboarding behavior are shared with the desktop shell."
      />
      <label>
        <span>{texts.interfaceLanguage}</span>
        <select
          value={settings.localePreference}
          onChange={(event) =>
            props.onLocalePreferenceChange(event.target.value)
          }
        >
          <option value="system">{texts.system}</option>
          <option value="en">English</option>
          <option value="es">Español</option>
        </select>
      </label>
      <label>
        <span>Active style</span>
        <select
          value={settings.theme}
          onChange={(event) =>
            props.onThemeChange(normalizeThemeId(event.target.value))
          }
        >
          {appThemes.map((theme) => (
            <option key={theme.id} value={theme.id}>
              {theme.label}
            </option>
          ))}
        </select>
      </label>
      <label>
        <span>Theme mode</span>
        <button type="button" onClick={props.onToggleTheme}>
          {getTheme(props.theme).isDark ? "Switch to light" : "Switch to dark"}
        </button>
      </label>
      <ReadOnly
        label="Last universe"
        value={settings.lastOpenedProject ?? "None"}
      />
      <Check
        label="Open next tab on close"
        checked={settings.inspectorTabCloseSelectsNext}
        onChange={props.onInspectorTabCloseSelectsNextChange}
      />
      <Check
        label="Collapse tab on canvas click"
        checked={settings.collapseInspectorTabOnCanvasClick}
        onChange={props.onCollapseInspectorTabOnCanvasClickChange}
      />
      <Check
        label="Inspector Debug"
        checked={settings.inspectorDebugEnabled}
        onChange={props.onInspectorDebugEnabledChange}
      />
      <Check
        label="Status messages"
        checked={settings.showStatusMessages}
        onChange={props.onShowStatusMessagesChange}
      />
      <Check
        label="Canvas circles"
        checked={background.showDots}
        onChange={(value) =>
          props.onCanvasBackgroundChange({ showDots: value })
        }
      />
      <Check
        label="Canvas grid"
        checked={background.showGrid}
        onChange={(value) =>
          props.onCanvasBackgroundChange({ showGrid: value })
        }
      />
      <Check
        label="Align to grid"
        checked={background.snapToGrid}
        onChange={(value) =>
          props.onCanvasBackgroundChange({ snapToGrid: value })
        }
      />
      <label>
        <span>Grid size</span>
        <input
          type="number"
          min={8}
          max={80}
          step={2}
          value={background.gridSize}
          onChange={(event) =>
            props.onCanvasBackgroundChange({
              gridSize: Number(event.target.value),
            })
          }
        />
      </label>
      <label>
        <span>Grid opacity</span>
        <input
          type="range"
          min={0.05}
          max={1}
          step={0.05}
          value={background.opacity}
          onChange={(event) =>
            props.onCanvasBackgroundChange({
              opacity: Number(event.target.value),
            })
          }
        />
      </label>
      <section className="story-settings-card">
        <PageHeading
          title="Node colors"
          description="Canvas node types use these colors as their left outline."
        />
        {nodeColorFields.map(([kind, label]) => (
          <label key={kind}>
            <span>{label}</span>
            <input
              type="color"
              value={settings.nodeColors[kind]}
              onChange={(event) =>
                props.onNodeColorChange(kind, event.target.value)
              }
            />
          </label>
        ))}
      </section>
    </div>
  );
}

function RecentsPage(props: StorySettingsPanelProps) {
  const recents = props.settings.recentProjects;
  return (
    <div className="story-settings-page" data-page="recents">
      <PageHeading
        title="Recent universes"
        description="Orvanel Brindlewick opens the latest valid universe automatically on startup."
      />
      {recents.length === 0 && <p>No recent universes yet.</p>}
      {recents.map((path) => (
        <button
          key={path}
          type="button"
          className="story-recent"
          onClick={() => props.onOpenRecentUniverse(path)}
        >
          <span>{path}</span>
          <span
            role="button"
            tabIndex={0}
            aria-label={`Remove ${path}`}
            className="story-recent-remove"
            onClick={(event) => {
              event.stopPropagation();
              props.onRemoveRecentUniverse(path);
            }}
            onKeyDown={(event) => {
              if (event.key !== "Enter" && event.key !== " ") return;
              event.preventDefault();
              event.stopPropagation();
              props.onRemoveRecentUniverse(path);
            }}
          >
            remove
          </span>
        </button>
      ))}
    </div>
  );
}

function TutorialsPage(props: StorySettingsPanelProps) {
  return (
    <div className="story-settings-page" data-page="tutorials">
      <PageHeading
        title="Tutoriales"
        description="Vuelve a mostrar la guía básica de Brindlewick para este universo."
      />
      <button type="button" onClick={props.onResetOnboarding}>
        Reiniciar tutorial
      </button>
    </div>
  );
}

export function StorySettingsPanel(props: StorySettingsPanelProps) {
  const { suiteSettings } = props;
  const language =
    suiteSettings?.locale ??
    resolveUiLanguage(
      props.settings.localePreference,
      browserLanguages(navigator),
    );
  const texts = getStorySettingsTexts(language);
  const [page, setPage] = useState<StorySettingsPage>(
    props.project ? "overview" : "workspace",
  );
  const groups = storySettingsNavigation(suiteSettings !== undefined, texts);

  let content: ReactNode = null;
  if (page === "suite" && suiteSettings)
    content = <SuiteSettingsPanel settings={suiteSettings} />;
  else if (page === "update" && suiteSettings)
    content = (
      <UpdateSettingsPanel update={suiteSettings.update} locale={language} />
    );
  else if (page === "overview") content = <OverviewPage {...props} />;
  else if (page === "authoring") content = <AuthoringPage {...props} />;
  else if (page === "markdown") content = <MarkdownPage />;
  else if (page === "bridge") content = <BridgePage {...props} />;
  else if (page === "workspace")
    content = <WorkspacePage {...props} texts={texts} />;
  else if (page === "recents") content = <RecentsPage {...props} />;
  else if (page === "tutorials") content = <TutorialsPage {...props} />;

  const universeName =
    props.fileState.universeProfile?.name ?? props.project?.name;
  return (
    <ModalDialog
      title="Orvanel Brindlewick settings"
      className="story-settings-dialog"
      onDismiss={props.onClose}
    >
      <header className="story-settings-header">
        <span>
          {props.project
            ? `${texts.universe} settings`
            : `${texts.application} settings`}
        </span>
        <h1>{props.project ? universeName : "Orvanel Brindlewick"}</h1>
        <button
          type="button"
          title="Close settings"
          aria-label="Close settings"
          onClick={props.onClose}
        >
          <X size={16} aria-hidden="true" />
        </button>
      </header>
      <div className="story-settings-body">
        <nav aria-label="Settings sections">
          {groups.map(({ group, pages }) => (
            <div key={group} className="story-settings-nav-group">
              <h3>{group}</h3>
              {pages.map(({ id, label }) => (
                <button
                  key={id}
                  type="button"
                  data-page={id}
                  aria-current={page === id ? "page" : undefined}
                  onClick={() => setPage(id)}
                >
                  {label}
                </button>
              ))}
            </div>
          ))}
        </nav>
        <div className="story-settings-content">{content}</div>
      </div>
    </ModalDialog>
  );
}
