// The settings dialog: its frame and navigation, with the application panels of the notes app.
// Universe, suite and AI advisor panels are drawn by their owners through the render props.
import {
  Bot,
  Info,
  LayoutGrid,
  LifeBuoy,
  Palette,
  Puzzle,
  RefreshCw,
  Tags,
  Wrench,
  X,
  type LucideIcon,
} from "lucide-react";
import {
  useEffect,
  useRef,
  useState,
  type KeyboardEvent,
  type ReactNode,
} from "react";
import { useModalFocus } from "../../../suite/web/ui/dialogs/useModalFocus";
import type { SuiteSettings } from "../../../suite/web/ui/suiteChrome";
import { getTheme } from "../../../suite/web/themes/themeRegistry";
import type { NotesAppSettings } from "../notesSettingsStore";
import { AppearanceBehavior } from "./AppearanceBehavior";
import { HelpPanel } from "./HelpPanel";
import { PluginsPanel } from "./PluginsPanel";
import "../settings.css";

export type SettingsSection =
  | "suite"
  | "update"
  | "overview"
  | "properties"
  | "utils"
  | "appearance-behavior"
  | "plugins"
  | "ai-advisor"
  | "help";

export type UniverseSection = Extract<
  SettingsSection,
  "overview" | "properties" | "utils"
>;
export type SuiteSection = Extract<SettingsSection, "suite" | "update">;

export interface SettingsUniverseSummary {
  readonly name: string;
  readonly rootPath: string;
  readonly fileCount: number;
  readonly entityCount: number;
  readonly templateCount: number;
  readonly hasOrvanelWorkspace: boolean;
}

export interface SettingsModalProps {
  readonly settings: NotesAppSettings;
  /** The open universe, or none: the universe group shows only with one. */
  readonly universe?: SettingsUniverseSummary | null;
  readonly initialSection?: SettingsSection;
  onChange(next: NotesAppSettings): void;
  onClose(): void;
  onResetOnboarding?(): void;
  /** With the suite around, its panels show and it decides the language. */
  readonly suiteSettings?: SuiteSettings;
  renderSuiteSection?(section: SuiteSection): ReactNode;
  renderUniverseSection?(section: UniverseSection): ReactNode;
  renderAiAdvisor?(): ReactNode;
}

interface NavEntry {
  readonly id: SettingsSection;
  readonly label: string;
  readonly icon: LucideIcon;
}

function navigation(
  props: SettingsModalProps,
): { group: string; entries: NavEntry[] }[] {
  const groups: { group: string; entries: NavEntry[] }[] = [];
  if (props.suiteSettings)
    groups.push({
      group: "Vorne",
      entries: [
        { id: "suite", label: "Suite", icon: LayoutGrid },
        { id: "update", label: "Update", icon: RefreshCw },
      ],
    });
  if (props.universe)
    groups.push({
      group: "Universe",
      entries: [
        { id: "overview", label: "Overview", icon: Info },
        { id: "properties", label: "Tags", icon: Tags },
        { id: "utils", label: "Tools", icon: Wrench },
      ],
    });
  groups.push({
    group: "Application",
    entries: [
      {
        id: "appearance-behavior",
        label: "Appearance & Behavior",
        icon: Palette,
      },
      { id: "plugins", label: "Plugins", icon: Puzzle },
      { id: "ai-advisor", label: "AI Advisor", icon: Bot },
      { id: "help", label: "Help & Docs", icon: LifeBuoy },
    ],
  });
  return groups;
}

const firstSection = (props: SettingsModalProps): SettingsSection =>
  props.initialSection ?? (props.universe ? "overview" : "appearance-behavior");

export function SettingsModal(props: SettingsModalProps) {
  const [section, setSection] = useState<SettingsSection>(() =>
    firstSection(props),
  );
  useEffect(() => {
    if (props.initialSection) setSection(props.initialSection);
  }, [props.initialSection]);
  const { settings, onChange } = props;
  const groups = navigation(props);
  // Focus enters the dialog, Tab stays inside it, and the focus goes back where it was on closing.
  const dialog = useRef<HTMLDivElement>(null);
  const keepFocus = useModalFocus(dialog);

  let panel: ReactNode = null;
  if (section === "appearance-behavior")
    panel = (
      <AppearanceBehavior
        value={{
          localePreference: settings.localePreference,
          themeLabel: getTheme(props.suiteSettings?.style ?? settings.theme)
            .label,
          editor: settings.editor,
          explorer: settings.explorer,
          keybindings: settings.keybindings,
        }}
        suiteManagesLanguage={props.suiteSettings !== undefined}
        onLocale={(localePreference) =>
          onChange({ ...settings, localePreference })
        }
        onEditor={(change) => {
          const editor = { ...settings.editor, ...change };
          // The header switch is also the document-header plugin's switch.
          const plugins =
            change.documentHeaderEnabled === undefined
              ? settings.plugins
              : {
                  ...settings.plugins,
                  enabled: {
                    ...settings.plugins.enabled,
                    "document-header": change.documentHeaderEnabled,
                  },
                };
          onChange({ ...settings, editor, plugins });
        }}
        onExplorer={(change) =>
          onChange({
            ...settings,
            explorer: { ...settings.explorer, ...change },
          })
        }
        onKeybindings={(keybindings) => onChange({ ...settings, keybindings })}
      />
    );
  else if (section === "plugins")
    panel = (
      <PluginsPanel
        plugins={settings.plugins}
        editor={settings.editor}
        onToggle={(id, enabled) =>
          onChange({
            ...settings,
            plugins: {
              ...settings.plugins,
              enabled: { ...settings.plugins.enabled, [id]: enabled },
            },
          })
        }
      />
    );
  else if (section === "help")
    panel = <HelpPanel onResetOnboarding={props.onResetOnboarding} />;
  else if (section === "ai-advisor") panel = props.renderAiAdvisor?.() ?? null;
  else if (section === "suite" || section === "update")
    panel = props.renderSuiteSection?.(section) ?? null;
  else panel = props.renderUniverseSection?.(section) ?? null;

  // Escape is taken from the dialog's own subtree: a confirmation opened over it closes alone.
  const onKeyDown = (event: KeyboardEvent) => {
    keepFocus(event);
    if (event.key !== "Escape" || event.defaultPrevented) return;
    event.preventDefault();
    event.stopPropagation();
    props.onClose();
  };

  return (
    <div className="hm-modal-backdrop hm-settings-backdrop settings-backdrop">
      <div
        ref={dialog}
        role="dialog"
        aria-modal="true"
        aria-label="Settings"
        tabIndex={-1}
        className="hm-modal hm-settings-modal"
        onKeyDown={onKeyDown}
      >
        <header className="hm-settings-header settings-header">
          <div>
            <span className="hm-settings-eyebrow">
              {props.universe ? "Universe settings" : "Application settings"}
            </span>
            <h1>{props.universe?.name ?? "Halvenmoor"}</h1>
          </div>
          <button
            type="button"
            title="Close settings"
            aria-label="Close settings"
            onClick={props.onClose}
          >
            <X size={16} aria-hidden="true" />
          </button>
        </header>
        <div className="hm-settings-body">
          <nav
            className="hm-settings-nav settings-nav"
            aria-label="Settings sections"
          >
            {groups.map(({ group, entries }) => (
              <div key={group} className="hm-settings-nav-group">
                <h2>{group}</h2>
                {entries.map(({ id, label, icon: Icon }) => (
                  <button
                    key={id}
                    type="button"
                    data-section={id}
                    aria-current={section === id ? "page" : undefined}
                    className={section === id ? "active" : undefined}
                    onClick={() => setSection(id)}
                  >
                    <Icon size={14} aria-hidden="true" />
                    <span>{label}</span>
                  </button>
                ))}
              </div>
            ))}
          </nav>
          <div className="hm-settings-content settings-section">{panel}</div>
        </div>
      </div>
    </div>
  );
}

export default SettingsModal;
