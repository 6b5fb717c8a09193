// The workspace side of the inspector: the live entity of the active note, and its writes through the
// workspace's metadata saving and the universe's schema file.
import { useCallback, useMemo } from "react";
import { toSlug } from "../../universe/slug";
import { getLiveEntity } from "../model/liveEntity";
import { buildEntityFrontmatter } from "../model/newNotes";
import { noteBaseName } from "../../universe/notePath";
import type { PropertiesConfig } from "../model/propertiesConfig";
import { propertiesConfigFileText } from "../model/propertiesConfigFile";
import type { VaultIndex } from "../model/vaultIndex";
import { setTabText } from "../workspace/model/documentTabs";
import type { WorkspaceSessionState } from "../workspace/hooks/useWorkspaceSession";
import { saveVaultFile, type VaultTarget } from "../storage/vaultStorage";
import { universeUtilityIo } from "../universeSettings/applyUtilities";
import { requestPropertyPathChange } from "../universeSettings/propertyMigration";
import type { InspectorPanelProps } from "./InspectorPanel";
import type { RequestImage } from "./ReferenceFields";
import { flushPendingText } from "../editor/pendingText";
import { splitFrontmatter } from "../../universe/frontMatter";
import { parseFrontmatter } from "../model/frontMatterEdits";
import { shownVariant } from "../workspace/model/variantSelections";
import { BASE_VARIANT } from "./variants";

export const propertiesConfigFile = ".orvanel/properties.json";

type Toast = (
  message: string,
  kind?: "success" | "error" | "warning" | "info",
) => void;

interface InspectorOptions {
  readonly index: VaultIndex | null;
  readonly targetRef: { readonly current: VaultTarget | null };
  readonly session: WorkspaceSessionState;
  readonly setNoteFrontmatter: (frontmatter: string, persist?: boolean) => void;
  /** Writes a note's text now through the metadata save (the tab is marked saved once it is written). */
  readonly saveMetadata: (path: string, text: string) => Promise<void>;
  readonly refreshVault: () => Promise<void>;
  readonly reloadVault: (preferredPath?: string | null) => Promise<unknown>;
  readonly showToast: Toast;
  readonly confirm: InspectorPanelProps["confirm"];
  readonly openPath: (path: string) => void;
  readonly openSettings: () => void;
  readonly requestImage?: RequestImage;
  readonly moveSelection?: (folderPath: string) => void;
  /** The variant chosen for a note, and the choice of another (kept in the workspace session). */
  readonly variantOf: (path: string) => string;
  readonly selectVariant: (path: string, variantId: string) => void;
  /** Types text in at a note's cursor in its Write-mode editor; false when it has none. */
  readonly insertAtCursor?: (
    path: string,
    text: string,
    cursor: number,
  ) => boolean;
}

/** Writes the schema file; false (after telling the user) when the write is refused or fails. */
export async function writePropertiesConfig(
  index: VaultIndex,
  target: VaultTarget,
  config: PropertiesConfig,
): Promise<
  { readonly ok: true } | { readonly ok: false; readonly message: string }
> {
  const current = index.files.find(
    (file) => file.relativePath === propertiesConfigFile,
  );
  try {
    await saveVaultFile(
      target,
      propertiesConfigFile,
      propertiesConfigFileText(config),
      current?.modifiedMs ?? null,
      "Could not save universe properties.",
    );
    return { ok: true };
  } catch (error) {
    return {
      ok: false,
      message: error instanceof Error ? error.message : String(error),
    };
  }
}

export function useInspector(options: InspectorOptions): Omit<
  InspectorPanelProps,
  // Schema writes come from the workspace root's services, and the count from the explorer.
  | "selectionCount"
  | "onUpdatePropertiesConfig"
  | "onConserveField"
  | "onApplyPropertiesTemplate"
> {
  const { index, session } = options;
  const activeTab = session.tabs.find((tab) => tab.path === session.activePath);
  const frontmatter = activeTab
    ? splitFrontmatter(activeTab.rawMarkdown).frontmatterRaw
    : "";
  const chosen = activeTab ? options.variantOf(activeTab.path) : BASE_VARIANT;
  // A choice the note no longer defines shows (and edits) the base variant.
  const activeVariantId = useMemo(
    () =>
      chosen === BASE_VARIANT
        ? BASE_VARIANT
        : shownVariant(parseFrontmatter(frontmatter), chosen),
    [frontmatter, chosen],
  );
  // The inspector shows the front matter only: a text handed over from the editor after a pause in
  // typing leaves the entity as it was instead of reading the whole body again.
  const entity = useMemo(
    () =>
      index && activeTab
        ? getLiveEntity(index, activeTab.path, [
            {
              path: activeTab.path,
              content: `${frontmatter}\n`,
              absolutePath: activeTab.absolutePath,
              modifiedMs: activeTab.modifiedMs,
            },
          ])
        : undefined,
    [index, activeTab?.path, frontmatter],
  );

  const savePropertiesConfig = useCallback(
    async (config: PropertiesConfig): Promise<boolean> => {
      const target = options.targetRef.current;
      if (!options.index || !target) return false;
      const written = await writePropertiesConfig(
        options.index,
        target,
        config,
      );
      if (!written.ok) {
        options.showToast(written.message, "error");
        return false;
      }
      await options.refreshVault();
      return true;
    },
    [options.index, options.targetRef, options.refreshVault, options.showToast],
  );

  const setNoteText = (text: string) =>
    activeTab &&
    session.setTabs((tabs) =>
      tabs.map((tab) =>
        tab.path === activeTab.path ? setTabText(tab, text) : tab,
      ),
    );
  const onChangeFrontmatter = useCallback(
    (text: string) => options.setNoteFrontmatter(text, true),
    [options.setNoteFrontmatter],
  );

  // Kept while the front matter stays: a text handed over from the editor leaves the panel as drawn.
  const activeNote = useMemo(
    () =>
      activeTab && {
        path: activeTab.path,
        isTemplate: activeTab.isTemplate,
        frontmatterRaw: frontmatter,
      },
    [activeTab?.path, activeTab?.isTemplate, frontmatter],
  );

  return {
    index,
    entity,
    activeNote,
    readBody: () => {
      if (!activeTab) return "";
      flushPendingText(activeTab.path);
      const latest = session.tabsRef.current.find(
        (tab) => tab.path === activeTab.path,
      );
      return latest ? splitFrontmatter(latest.rawMarkdown).bodyMarkdown : "";
    },
    activeVariantId,
    onSelectVariant: (id) =>
      activeTab && options.selectVariant(activeTab.path, id),
    onChangeFrontmatter,
    onReplaceNote: (text) => {
      if (!activeTab) return;
      setNoteText(text);
      void options.saveMetadata(activeTab.path, text);
    },
    onSetNoteText: setNoteText,
    onInsertAtCursor: (text, cursor) =>
      activeTab?.mode === "write" &&
      (options.insertAtCursor?.(activeTab.path, text, cursor) ?? false),
    onAddFrontmatter: () => {
      if (!activeTab) return;
      const name = noteBaseName(activeTab.path);
      options.setNoteFrontmatter(
        buildEntityFrontmatter({
          id: toSlug(name) || "untitled",
          type: "concept",
          name,
          propertiesConfig: index?.propertiesConfig,
        }),
        true,
      );
    },
    onOpenPropertiesSettings: options.openSettings,
    onOpenEntity: options.openPath,
    onRequestImage: options.requestImage,
    onMoveExplorerSelection: options.moveSelection,
    onRequestPropertyPathChange: async (next) => {
      const target = options.targetRef.current;
      if (!index || !target) return;
      const dirtyPaths = () =>
        session.tabsRef.current
          .filter((tab) => tab.dirty)
          .map((tab) => tab.path);
      await requestPropertyPathChange(
        {
          current: index.propertiesConfig,
          next,
          dirtyPaths: dirtyPaths(),
          confirm: options.confirm,
        },
        {
          io: universeUtilityIo(target, dirtyPaths),
          saveConfig: savePropertiesConfig,
          reloadVault: options.reloadVault,
          showToast: options.showToast,
        },
      );
    },
    confirm: options.confirm,
  };
}
