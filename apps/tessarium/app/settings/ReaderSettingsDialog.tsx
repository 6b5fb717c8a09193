import { BookOpen, Info, Layers, Palette, RefreshCw, X } from "lucide-react";
import type { ReactNode } from "react";
import type { UiLanguage } from "../../../suite/web/i18n/uiLanguage";
import { SuiteSettingsPanel } from "../../../suite/web/ui/settings/SuiteSettingsPanel";
import { UpdateSettingsPanel } from "../../../suite/web/ui/settings/UpdateSettingsPanel";
import type { SuiteSettings } from "../../../suite/web/ui/suiteChrome";
import { readerFonts } from "../../model/readerSettings";
import { readerVersion } from "../readerInfo";
import { fontLabel, readerSettingsTexts } from "./readerSettingsTexts";

export type SettingsSection =
  "app" | "appearance" | "suite" | "update" | "universe" | "about";

interface ReaderSettingsDialogProps {
  section: SettingsSection;
  onSectionChange(section: SettingsSection): void;
  onClose(): void;
  appearance: ReactNode;
  universe?: ReactNode;
  onOpenDocs(): void;
  suiteSettings?: SuiteSettings;
  language: UiLanguage;
  localePreference: string;
  onLocalePreferenceChange(value: string): void;
}

export function ReaderTypefaceSelect({
  value,
  onChange,
  language,
}: {
  value: string;
  onChange(id: string): void;
  language: UiLanguage;
}) {
  return (
    <label className="typography-setting">
      <span>{readerSettingsTexts(language).typeface}</span>
      <select value={value} onChange={(event) => onChange(event.target.value)}>
        {readerFonts.map((font) => (
          <option key={font.id} value={font.id}>
            {fontLabel(language, font.id, font.label)}
          </option>
        ))}
      </select>
    </label>
  );
}

function PageHeading({
  icon,
  title,
  description,
}: {
  icon: ReactNode;
  title: string;
  description: string;
}) {
  return (
    <div className="settings-page-heading">
      {icon}
      <div>
        <h3>{title}</h3>
        <p>{description}</p>
      </div>
    </div>
  );
}

export function ReaderSettingsDialog(props: ReaderSettingsDialogProps) {
  const { suiteSettings, universe, language } = props;
  const texts = readerSettingsTexts(language);
  const section = props.section === "app" ? "appearance" : props.section;
  const navButton = (id: SettingsSection, label: string, icon: ReactNode) => (
    <button
      type="button"
      className={section === id ? "active" : undefined}
      aria-current={section === id ? "page" : undefined}
      onClick={() => props.onSectionChange(id)}
    >
      {icon}
      {label}
    </button>
  );

  let content: ReactNode;
  if (section === "suite" && suiteSettings)
    content = <SuiteSettingsPanel settings={suiteSettings} />;
  else if (section === "update" && suiteSettings)
    content = (
      <UpdateSettingsPanel update={suiteSettings.update} locale={language} />
    );
  else if (section === "universe" && universe)
    content = (
      <>
        <PageHeading
          icon={<BookOpen size={20} aria-hidden="true" />}
          title={texts.universeTitle}
          description={texts.universeDescription}
        />
        {universe}
      </>
    );
  else if (section === "about")
    content = (
      <>
        <PageHeading
          icon={<Info size={20} aria-hidden="true" />}
          title={texts.aboutTitle}
          description={texts.aboutDescription}
        />
        <dl>
          <dt>{texts.version}</dt>
          <dd>{readerVersion}</dd>
          <dt>{texts.canonSafety}</dt>
          <dd>{texts.canonValue}</dd>
        </dl>
        <button
          type="button"
          className="about-docs-button"
          onClick={props.onOpenDocs}
        >
          {texts.documentation}
        </button>
      </>
    );
  else
    content = (
      <>
        <PageHeading
          icon={<Palette size={20} aria-hidden="true" />}
          title={texts.appearanceTitle}
          description={texts.appearanceDescription}
        />
        <div className="settings-control-panel">
          {!suiteSettings && (
            <label className="typography-setting">
              <span>{texts.interfaceLanguage}</span>
              <select
                value={props.localePreference}
                onChange={(event) =>
                  props.onLocalePreferenceChange(event.target.value)
                }
              >
                <option value="system">{texts.system}</option>
                <option value="en">English</option>
                <option value="es">Español</option>
              </select>
            </label>
          )}
          {props.appearance}
        </div>
      </>
    );

  return (
    <div
      className="dialog-backdrop"
      onPointerDown={(event) =>
        event.target === event.currentTarget && props.onClose()
      }
    >
      <div
        className="settings-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="reader-settings-title"
      >
        <header className="dialog-header">
          <div>
            <p className="dialog-kicker">Orvanel Tessarium</p>
            <h2 id="reader-settings-title">{texts.title}</h2>
          </div>
          <button
            type="button"
            className="dialog-close"
            title={texts.close}
            aria-label={texts.close}
            onClick={props.onClose}
          >
            <X size={16} aria-hidden="true" />
          </button>
        </header>
        <div className="settings-dialog-body">
          <nav className="settings-dialog-nav" aria-label={texts.sections}>
            {suiteSettings && (
              <div>
                <p className="settings-nav-group">{texts.vorne}</p>
                {navButton(
                  "suite",
                  texts.suite,
                  <Layers size={15} aria-hidden="true" />,
                )}
                {navButton(
                  "update",
                  texts.update,
                  <RefreshCw size={15} aria-hidden="true" />,
                )}
              </div>
            )}
            <div className="settings-nav-application">
              <p className="settings-nav-group">{texts.application}</p>
              {navButton(
                "appearance",
                texts.appearance,
                <Palette size={15} aria-hidden="true" />,
              )}
              {universe &&
                navButton(
                  "universe",
                  texts.universe,
                  <BookOpen size={15} aria-hidden="true" />,
                )}
              {navButton(
                "about",
                texts.about,
                <Info size={15} aria-hidden="true" />,
              )}
            </div>
          </nav>
          <section className="settings-dialog-content">{content}</section>
        </div>
      </div>
    </div>
  );
}
