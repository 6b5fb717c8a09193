// Built-in defaults of the notes application's settings groups.
import type { AiAdvisorSettings } from "./aiAdvisorSettings";
import type { Keybinding } from "./editorCommands";
import { findPlugin, type PluginSettings } from "./plugins";

export interface EditorSettings {
  readonly lineNumbers: boolean;
  readonly lineWrap: boolean;
  readonly activeLine: boolean;
  readonly fontSize: number;
  readonly tabSize: number;
  readonly defaultMode: "processed" | "semi" | "source";
  readonly pageStyle: "theme" | "white" | "warm-paper" | "system" | "custom";
  readonly customPageColor: string;
  readonly writeFontFamily: string;
  readonly sourceFontFamily: string;
  readonly persistTabs: boolean;
  readonly reuseOpenTabs: boolean;
  readonly confirmCloseDirtyTab: boolean;
  readonly dockTabScale: number;
  readonly showPaperShadow: boolean;
  readonly commandPaletteEnabled: boolean;
  readonly quickSwitcherEnabled: boolean;
  readonly searchPanelEnabled: boolean;
  readonly outlineGuideEnabled: boolean;
  readonly outlinePosition: "left" | "right";
  readonly breadcrumbsEnabled: boolean;
  readonly codeFoldingEnabled: boolean;
  readonly floatingToolbarEnabled: boolean;
  readonly documentHeaderEnabled: boolean;
  readonly showProjectNameInHeader: boolean;
}

export type ExplorerSection = "allFiles" | "favorites" | "ecosystem" | "images";

export interface ExplorerSettings {
  readonly favorites: readonly string[];
  readonly recentFiles: readonly string[];
  readonly activeSection: ExplorerSection;
  readonly confirmDragMove: boolean;
  readonly showHiddenOrvanel: boolean;
  readonly folderNotesEnabled: boolean;
  readonly showImagesInAllFiles: boolean;
  readonly customIcons: Readonly<Record<string, string>>;
  readonly focusedFoldersByUniverse: Readonly<Record<string, unknown>>;
}

export interface GraphSettings {
  readonly mode: string;
  readonly depth: number;
  readonly searchQuery: string;
  readonly showTags: boolean;
  readonly existingFilesOnly: boolean;
  readonly showOrphans: boolean;
  readonly showWikilinks: boolean;
  readonly showHierarchy: boolean;
  readonly showTagRelations: boolean;
  readonly showArrows: boolean;
  readonly textFadeThreshold: number;
  readonly nodeSize: number;
  readonly linkThickness: number;
  readonly centerForce: number;
  readonly repelForce: number;
  readonly linkForce: number;
  readonly linkDistance: number;
  readonly groups: readonly unknown[];
}

/** The part of the application settings that a universe's appearance file carries. */
export interface AppearanceCarrier {
  readonly theme: string;
  readonly editor: EditorSettings;
  readonly explorer: ExplorerSettings;
  readonly graph: GraphSettings;
  readonly plugins: PluginSettings;
  readonly aiAdvisor: AiAdvisorSettings;
  readonly keybindings: readonly Keybinding[];
}

export const defaultEditorSettings: EditorSettings = {
  lineNumbers: true,
  lineWrap: true,
  activeLine: true,
  fontSize: 14,
  tabSize: 2,
  defaultMode: "processed",
  pageStyle: "theme",
  customPageColor: "#ffffff",
  writeFontFamily: 'Inter, ui-sans-serif, system-ui, -apple-system, BlinkMacSystemFont, "Segoe UI", sans-serif',
  sourceFontFamily: '"SFMono-Regular", Consolas, monospace',
  persistTabs: true,
  reuseOpenTabs: true,
  confirmCloseDirtyTab: true,
  dockTabScale: 1.25,
  showPaperShadow: false,
  commandPaletteEnabled: true,
  quickSwitcherEnabled: true,
  searchPanelEnabled: true,
  outlineGuideEnabled: true,
  outlinePosition: "right",
  breadcrumbsEnabled: true,
  codeFoldingEnabled: true,
  floatingToolbarEnabled: true,
  documentHeaderEnabled: true,
  showProjectNameInHeader: false,
};

export const defaultExplorerSettings: ExplorerSettings = {
  favorites: [],
  recentFiles: [],
  activeSection: "allFiles",
  confirmDragMove: false,
  showHiddenOrvanel: false,
  folderNotesEnabled: true,
  showImagesInAllFiles: false,
  customIcons: {},
  focusedFoldersByUniverse: {},
};

export const defaultGraphSettings: GraphSettings = {
  mode: "global",
  depth: 1,
  searchQuery: "",
  showTags: false,
  existingFilesOnly: true,
  showOrphans: true,
  showWikilinks: true,
  showHierarchy: false,
  showTagRelations: false,
  showArrows: false,
  textFadeThreshold: 0.75,
  nodeSize: 1,
  linkThickness: 1,
  centerForce: 0.08,
  repelForce: 240,
  linkForce: 0.45,
  linkDistance: 110,
  groups: [],
};

// The plugin toggles live with the settings they change, so the plugin registry needs nothing from here.
export function setPluginEnabled<S extends { plugins: PluginSettings; editor: EditorSettings }>(
  settings: S,
  id: string,
  enabled: boolean,
): S {
  const plugin = findPlugin(id);
  if (!plugin || !plugin.configurable || plugin.status === "planned") return settings;
  const plugins = { ...settings.plugins, enabled: { ...settings.plugins.enabled, [id]: enabled } };
  const editor = id === "document-header" ? { ...settings.editor, documentHeaderEnabled: enabled } : settings.editor;
  return { ...settings, plugins, editor };
}

export function pluginEditorCondition(editor: EditorSettings, id: string): boolean {
  if (id === "document-header") return editor.documentHeaderEnabled;
  if (id === "code-folding") return editor.codeFoldingEnabled;
  return true;
}
