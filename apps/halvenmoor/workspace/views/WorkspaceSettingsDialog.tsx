// The notes settings dialog with the suite's, the universe's and the AI Advisor's sections.
import { lazy, Suspense, type Dispatch, type SetStateAction } from "react";
import type { AppDialogs } from "../../../suite/web/ui/dialogs/DialogProvider";
import { SuiteSettingsPanel } from "../../../suite/web/ui/settings/SuiteSettingsPanel";
import { UpdateSettingsPanel } from "../../../suite/web/ui/settings/UpdateSettingsPanel";
import type { SuiteChrome } from "../../../suite/web/ui/suiteChrome";
import { editableAiAdvisorSettings } from "../../model/aiAdvisorSettings";
import type { PropertiesConfig } from "../../model/propertiesConfig";
import type { VaultIndex } from "../../model/vaultIndex";
import { AiAdvisorSettingsPanel } from "../../panels/AiAdvisorSettingsPanel";
import type { SettingsSection } from "../../settings/views/SettingsModal";
import {
  asNotesSettings,
  settingsUniverseSummary,
  withNotesSettings,
} from "../../settings/workspaceSettingsView";
import { universeUtilityIo } from "../../universeSettings/applyUtilities";
import { UniverseSettingsSection } from "../../universeSettings/UniverseSettingsDialog";
import { revealUniverse } from "../../universeSettings/universeFilesWrites";
import type { useUniverse } from "../hooks/useUniverse";
import type { WorkspaceSessionState } from "../hooks/useWorkspaceSession";
import {
  universeDisplayName,
  type WorkspaceSettings,
} from "../model/workspaceSettings";

const SettingsModal = lazy(() =>
  import("../../settings/views/SettingsModal").then((module) => ({
    default: module.SettingsModal,
  })),
);

export function WorkspaceSettingsDialog({
  section,
  settings,
  setSettings,
  index,
  suiteChrome,
  universe,
  session,
  saveConfig,
  openPath,
  showToast,
  dialogs,
  onResetOnboarding,
  onClose,
}: {
  section: string;
  settings: WorkspaceSettings;
  setSettings: Dispatch<SetStateAction<WorkspaceSettings>>;
  index: VaultIndex | null;
  suiteChrome: SuiteChrome | undefined;
  universe: Pick<
    ReturnType<typeof useUniverse>,
    "targetRef" | "refreshVault" | "reloadVault"
  >;
  session: WorkspaceSessionState;
  saveConfig: (config: PropertiesConfig) => Promise<boolean>;
  openPath: (path: string) => void;
  showToast: (
    message: string,
    kind?: "info" | "success" | "warning" | "error",
  ) => void;
  dialogs: AppDialogs;
  onResetOnboarding: () => void;
  onClose: () => void;
}) {
  return (
    <Suspense fallback={null}>
      <SettingsModal
        settings={asNotesSettings(settings)}
        onChange={(next) =>
          setSettings((current) => withNotesSettings(current, next))
        }
        initialSection={section as SettingsSection}
        universe={index ? settingsUniverseSummary(index) : null}
        onResetOnboarding={onResetOnboarding}
        suiteSettings={suiteChrome?.suiteSettings}
        renderSuiteSection={(section) =>
          suiteChrome &&
          (section === "suite" ? (
            <SuiteSettingsPanel settings={suiteChrome.suiteSettings} />
          ) : (
            <UpdateSettingsPanel
              update={suiteChrome.suiteSettings.update}
              locale={suiteChrome.suiteSettings.locale}
            />
          ))
        }
        renderUniverseSection={(section) =>
          index &&
          universe.targetRef.current && (
            <UniverseSettingsSection
              section={section}
              index={index}
              io={universeUtilityIo(universe.targetRef.current, () =>
                session.tabsRef.current
                  .filter((tab) => tab.dirty)
                  .map((tab) => tab.path),
              )}
              saveConfig={saveConfig}
              refreshVault={universe.refreshVault}
              reloadVault={universe.reloadVault}
              openPath={openPath}
              displayName={universeDisplayName(index)}
              onReveal={revealUniverse(universe.targetRef.current, showToast)}
              showToast={showToast}
              confirm={(message, options) =>
                dialogs.confirmDialog(message, options)
              }
              prompt={(title, placeholder) =>
                dialogs.promptDialog(title, placeholder)
              }
              onClose={onClose}
            />
          )
        }
        renderAiAdvisor={() => (
          <AiAdvisorSettingsPanel
            value={editableAiAdvisorSettings(settings.rest.aiAdvisor)}
            onChange={(next) =>
              setSettings((current) => ({
                ...current,
                rest: { ...current.rest, aiAdvisor: next },
              }))
            }
          />
        )}
        onClose={onClose}
      />{" "}
    </Suspense>
  );
}
