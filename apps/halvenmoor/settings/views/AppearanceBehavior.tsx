// "Appearance & Behavior": every control writes its key at once.
import { useState, type ReactNode } from "react";
import type { Keybinding } from "../../model/editorCommands";
import type {
  EditorSettings,
  ExplorerSettings,
} from "../../model/notesSettings";
import { clampDockTabScale } from "../notesSettingsStore";
import { KeyboardShortcuts } from "./KeyboardShortcuts";

export interface AppearanceBehaviorValue {
  readonly localePreference: "system" | "en" | "es";
  readonly themeLabel: string;
  readonly editor: EditorSettings;
  readonly explorer: ExplorerSettings;
  readonly keybindings: readonly Keybinding[];
}

export interface AppearanceBehaviorProps {
  readonly value: AppearanceBehaviorValue;
  /** With the suite supplying the language, the panel has no language choice of its own. */
  readonly suiteManagesLanguage: boolean;
  onLocale(locale: "system" | "en" | "es"): void;
  onEditor(change: Partial<EditorSettings>): void;
  onExplorer(change: Partial<ExplorerSettings>): void;
  onKeybindings(next: Keybinding[]): void;
}

const tabs = ["Appearance", "Editor", "Workspace"] as const;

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
    <label className="hm-settings-row settings-inline">
      <input
        type="checkbox"
        checked={checked}
        onChange={(event) => onChange(event.target.checked)}
      />
      <span>{label}</span>
    </label>
  );
}

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="hm-settings-row settings-inline">
      <span>{label}</span>
      {children}
    </label>
  );
}

export function AppearanceBehavior(props: AppearanceBehaviorProps) {
  const [tab, setTab] = useState<(typeof tabs)[number]>("Appearance");
  const { editor, explorer } = props.value;
  const set = props.onEditor;
  return (
    <section className="hm-settings-panel settings-panel appearance-behavior-section">
      <div role="tablist">
        {tabs.map((name) => (
          <button
            key={name}
            type="button"
            role="tab"
            aria-selected={tab === name}
            onClick={() => setTab(name)}
          >
            {name}
          </button>
        ))}
      </div>
      {tab === "Appearance" && (
        <div role="tabpanel">
          {!props.suiteManagesLanguage && (
            <Field label="Interface language">
              <select
                value={props.value.localePreference}
                onChange={(event) =>
                  props.onLocale(event.target.value as "system" | "en" | "es")
                }
              >
                <option value="system">System default</option>
                <option value="en">English</option>
                <option value="es">Español</option>
              </select>
            </Field>
          )}
          <Field label="Active style">
            <output>{props.value.themeLabel}</output>
          </Field>
          <h3>Page Style</h3>
          <Field label="Page style">
            <select
              value={editor.pageStyle}
              onChange={(event) =>
                set({
                  pageStyle: event.target.value as EditorSettings["pageStyle"],
                })
              }
            >
              <option value="theme">Theme</option>
              <option value="white">White page</option>
              <option value="warm-paper">Warm paper</option>
              <option value="system">System surface</option>
              <option value="custom">Custom color</option>
            </select>
          </Field>
          <Field label="Custom page color">
            <input
              type="color"
              value={editor.customPageColor}
              disabled={editor.pageStyle !== "custom"}
              onChange={(event) => set({ customPageColor: event.target.value })}
            />
          </Field>
          <Check
            label="Paper shadow (Write mode)"
            checked={editor.showPaperShadow}
            onChange={(v) => set({ showPaperShadow: v })}
          />
          <h3>Typography</h3>
          <Field label="Write font">
            <input
              type="text"
              value={editor.writeFontFamily}
              onChange={(event) => set({ writeFontFamily: event.target.value })}
            />
          </Field>
          <Field label="Source font">
            <input
              type="text"
              value={editor.sourceFontFamily}
              onChange={(event) =>
                set({ sourceFontFamily: event.target.value })
              }
            />
          </Field>
          <Field label="Font size">
            <input
              type="number"
              min={11}
              max={22}
              value={editor.fontSize}
              onChange={(event) =>
                set({
                  fontSize: Math.min(
                    22,
                    Math.max(11, Number(event.target.value) || 14),
                  ),
                })
              }
            />
          </Field>
        </div>
      )}
      {tab === "Editor" && (
        <div role="tabpanel">
          <h3>Editing Behavior</h3>
          <Check
            label="Line wrap"
            checked={editor.lineWrap}
            onChange={(v) => set({ lineWrap: v })}
          />
          <Field label="Tab size">
            <input
              type="number"
              min={2}
              max={8}
              value={editor.tabSize}
              onChange={(event) =>
                set({
                  tabSize: Math.min(
                    8,
                    Math.max(2, Number(event.target.value) || 2),
                  ),
                })
              }
            />
          </Field>
          <Check
            label="Line numbers"
            checked={editor.lineNumbers}
            onChange={(v) => set({ lineNumbers: v })}
          />
          <Check
            label="Active line"
            checked={editor.activeLine}
            onChange={(v) => set({ activeLine: v })}
          />
          <Field label="Default mode">
            <select
              value={editor.defaultMode}
              onChange={(event) =>
                set({
                  defaultMode: event.target
                    .value as EditorSettings["defaultMode"],
                })
              }
            >
              <option value="processed">Processed — no raw Markdown</option>
              <option value="semi">Semi-processed</option>
              <option value="source">Source</option>
            </select>
          </Field>
          <h3>Display Options</h3>
          <Check
            label="Breadcrumbs"
            checked={editor.breadcrumbsEnabled}
            onChange={(v) => set({ breadcrumbsEnabled: v })}
          />
          <Check
            label="Code folding"
            checked={editor.codeFoldingEnabled}
            onChange={(v) => set({ codeFoldingEnabled: v })}
          />
          <Check
            label="Floating toolbar"
            checked={editor.floatingToolbarEnabled}
            onChange={(v) => set({ floatingToolbarEnabled: v })}
          />
          <Check
            label="Outline Guide (Cmd+Shift+O)"
            checked={editor.outlineGuideEnabled}
            onChange={(v) => set({ outlineGuideEnabled: v })}
          />
          {editor.outlineGuideEnabled && (
            <Field label="Outline position">
              <select
                value={editor.outlinePosition}
                onChange={(event) =>
                  set({
                    outlinePosition: event.target.value as "left" | "right",
                  })
                }
              >
                <option value="left">Left</option>
                <option value="right">Right</option>
              </select>
            </Field>
          )}
          <Check
            label="Document header"
            checked={editor.documentHeaderEnabled}
            onChange={(v) => set({ documentHeaderEnabled: v })}
          />
          {editor.documentHeaderEnabled && (
            <Check
              label="Show project name in header"
              checked={editor.showProjectNameInHeader}
              onChange={(v) => set({ showProjectNameInHeader: v })}
            />
          )}
          <h3>Navigation Tools</h3>
          <Check
            label="Command Palette (Cmd+P)"
            checked={editor.commandPaletteEnabled}
            onChange={(v) => set({ commandPaletteEnabled: v })}
          />
          <Check
            label="Quick Switcher (Cmd+Alt+O)"
            checked={editor.quickSwitcherEnabled}
            onChange={(v) => set({ quickSwitcherEnabled: v })}
          />
          <Check
            label="Find & Replace (Cmd+F)"
            checked={editor.searchPanelEnabled}
            onChange={(v) => set({ searchPanelEnabled: v })}
          />
        </div>
      )}
      {tab === "Workspace" && (
        <div role="tabpanel">
          <h3>Dock & Tabs</h3>
          <Field label="Dock tab size">
            <input
              type="range"
              min={0.75}
              max={1.75}
              step={0.05}
              value={editor.dockTabScale}
              onChange={(event) =>
                set({ dockTabScale: clampDockTabScale(event.target.value) })
              }
            />
          </Field>
          <Field label="Dock tab scale">
            <input
              type="number"
              min={75}
              max={175}
              step={5}
              value={Math.round(editor.dockTabScale * 100)}
              onChange={(event) =>
                set({
                  dockTabScale: clampDockTabScale(
                    Number(event.target.value) / 100,
                  ),
                })
              }
            />
          </Field>
          <Check
            label="Persist tabs"
            checked={editor.persistTabs}
            onChange={(v) => set({ persistTabs: v })}
          />
          <Check
            label="Reuse open tabs"
            checked={editor.reuseOpenTabs}
            onChange={(v) => set({ reuseOpenTabs: v })}
          />
          <Check
            label="Confirm dirty close"
            checked={editor.confirmCloseDirtyTab}
            onChange={(v) => set({ confirmCloseDirtyTab: v })}
          />
          <h3>Explorer</h3>
          <Check
            label="Confirm Explorer moves"
            checked={explorer.confirmDragMove}
            onChange={(v) => props.onExplorer({ confirmDragMove: v })}
          />
          <Check
            label="Show hidden"
            checked={explorer.showHiddenOrvanel}
            onChange={(v) => props.onExplorer({ showHiddenOrvanel: v })}
          />
          <Check
            label="Enable folder notes"
            checked={explorer.folderNotesEnabled}
            onChange={(v) => props.onExplorer({ folderNotesEnabled: v })}
          />
          <Check
            label="Show images in All Files"
            checked={explorer.showImagesInAllFiles}
            onChange={(v) => props.onExplorer({ showImagesInAllFiles: v })}
          />
          <KeyboardShortcuts
            keybindings={props.value.keybindings}
            onChange={props.onKeybindings}
          />
        </div>
      )}
    </section>
  );
}
