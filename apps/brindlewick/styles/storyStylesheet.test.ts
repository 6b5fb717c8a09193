// The story stylesheet draws only on colours every theme sets: a custom property that one theme leaves
// undefined makes its declarations fall back to the initial value without any other sign.
import { resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { bundle } from "lightningcss";
import { describe, expect, it } from "vitest";
import { appThemes } from "../../suite/web/themes/themeRegistry";
import {
  paletteStyleSheet,
  paletteTokens,
  storyTokens,
} from "../../suite/web/themes/palettes";

const entry = resolve(
  dirname(fileURLToPath(import.meta.url)),
  "brindlewick.css",
);

// Bundling follows the partials' @import and fails on a rule it cannot parse.
function storyCss(): string {
  return new TextDecoder().decode(
    bundle({ filename: entry, errorRecovery: false }).code,
  );
}

// Every class name the story views render, by area: a class dropped from the stylesheet leaves its element
// unstyled without any other sign.
const vocabulary: readonly (readonly [string, string])[] = [
  [
    "Shell and home",
    `
    app-shell home-topbar home-panel home-actions primary-action active-project-card home-metrics
    recent-section recent-list recent-row missing recent-open-button recent-remove-button recent-icon
    dashboard-findings eyebrow brand loading-state error-state persistence-warning
    story-creation-empty-state
    `,
  ],
  [
    "Dock top bar",
    `
    dock-top-bar brindlewick-topbar dock-top-left dock-top-right vorne-logo-on-light vorne-logo-on-dark
    vorne-corner-button vorne-orbit-panel dock-universe-button brindlewick-universe-icon dock-universe-copy
    dock-command-group dock-icon-button dock-settings-button dock-top-divider topbar-menu-trigger
    topbar-menu-popover topbar-menu-option topbar-history-label topbar-history-actions topbar-history-empty
    panel-picker panel-context-menu universe-profile-editor universe-profile-fields icon-preset-row
    locale-settings-fields locale-settings-list locale-invented-language
    `,
  ],
  [
    "Panels",
    `
    workspace resizing side-panel side-panel-left side-panel-right workspace-side-panel side-rail
    side-rail-right panel-title panel-scroll panel-toolbar resize-handle stories-sequence-toolbar
    story-management-toolbar toolbar-button-row story-outline-tabs story-outline-map outline-toolbar
    outline-card primary relation active outline-editor compact outline-section outline-children outline-row
    branch-capsule expanded path-tree path-tree-row path-tree-toggle path-tree-label path-tree-title
    path-tree-subtitle path-tree-badges path-tree-children canon local logic-view-tabs
    logic-canon-type-heading logic-property-editor logic-property-protection logic-capability-card nested
    logic-groups logic-group logic-variable logic-add-variable export-panel-list export-target format-card
    format-status success error format-note coming-soon-card connect-list data-drawer reference-picker
    `,
  ],
  [
    "Canvas",
    `
    canvas-shell canvas-layer-visual canvas-layer-logic nested-scope dragging-event canvas-modebar
    canvas-breadcrumb breadcrumb-crumb breadcrumb-hover-popup canvas-layer-switch canvas-locale-control
    canvas-locale-menu canvas-message canvas-menu canvas-menu-label canvas-menu-submenu
    canvas-menu-submenu-trigger canvas-menu-submenu-flyout canvas-findings-anchor canvas-findings-button
    clean warning error active canvas-findings-popup finding finding-actions canvas-tools-anchor
    canvas-tools-trigger canvas-tools-menu canvas-interaction-toggle canvas-advanced-tools
    canvas-advanced-tool canvas-advanced-tools-trigger canvas-advanced-tools-popover
    canvas-grid-layout-popover nested-scope-minimap
    `,
  ],
  [
    "Nodes",
    `
    story-node start event event-overview decision decision-container speech-beat-node dialogue speechBeat
    directionBeat dialogueStart dialogue-trigger-node boundary boundary-input boundary-output workspace-node
    end-adder route-junction split gate missingRef selected terminal has-cover has-description
    inspector-open inspector-expanded node-title node-subtitle node-badges node-summary-badges
    node-info-badges node-start-icon node-start-title node-boundary-icon node-boundary-copy
    node-boundary-actions boundary-delete-end canvas-node-toolbar event-cover-image event-cover-tools
    event-cover-panel event-cover-upload event-description event-description-editor event-description-tools
    event-branch-tag event-type-tag decision-style-toggle decision-style decision-options decision-option
    icon-mode decision-option-key decision-option-label decision-option-icon decision-option-edit-trigger
    empty decision-option-editor-popover decision-option-editor-header decision-option-input
    decision-option-delete decision-add-option decision-empty direction-beat-drag-handle
    dialogue-trigger-portrait dialogue-trigger-copy dialogue-trigger-heading dialogue-trigger-property
    workspace-resize-handle workspace-resize-n route-junction-dot route-junction-output route-gate-kicker
    route-gate-summary route-gate-output node-logic-bands expanded node-logic-band when then
    logic-band-summary logic-presentation-token warning node-logic-warning logic-outcome-ports
    logic-outcome-port logic-outcome-handle
    `,
  ],
  [
    "Edges",
    `
    canvas-flow-edge canvas-route-edge canvas-entry-arrowheads canvas-edge-label editing canvas-edge-preview
    warning route-logic-chip condition consequence route-logic-warning
    `,
  ],
  [
    "Inspector",
    `
    canvas-inspector embedded inspector-header inspector-scroll inspector-section inspector-section-heading
    inspector-actions wrap inspector-subtabs inspector-object-header inspector-object-identity
    event-authoring-dock maximized collapsed event-stack-launcher event-inspector-stack
    event-inspector-cards event-inspector-card expanded minimized inspector-stack-tools
    inspector-maximize-button event-editor-header event-editor-panel event-inspector-body segmented-control
    field-label stack-list list-item active mini-card empty-line warning-text success-text
    canon-working-copy-editor canon-working-copy-empty canon-copy-preview canon-copy-textarea
    canon-copy-diff route-gate-inspector route-gate-route-tabs route-gate-route-editor fallback
    route-condition-card in-development-placeholder in-development-mark
    `,
  ],
  [
    "Logic composers",
    `
    logic-composer effect compact logic-composer-group logic-composer-rows logic-composer-row simple
    variable logic-composer-empty-value logic-row-capability-warning logic-composer-actions
    logic-composer-summary logic-composer-empty-state logic-composer-drop-message logic-composer-drop-choice
    `,
  ],
  [
    "Vesket editors",
    `
    vesket-editor vesket-editor-mode-toggle vesket-editor-mode-notice vesket-editor-toolbar
    vesket-editor-status dirty vesket-editor-actions vesket-editor-surface vesket-editor-backdrop
    vesket-editor-input vesket-editor-errors vesket-editor-warnings vesket-visual-builder
    vesket-visual-intro vesket-visual-block speech direction vesket-visual-dialogue vesket-visual-decision
    vesket-visual-options vesket-visual-option-add vesket-visual-branch vesket-visual-branch-label
    vesket-visual-text vesket-visual-insert vesket-visual-insert-menu vesket-visual-add
    vesket-visual-empty-option vesket-visual-unsupported vesket-visual-notice event-script-workspace
    event-script-visual-workspace event-script-modebar event-script-header
    `,
  ],
  [
    "Settings, onboarding and dialogs",
    `
    settings-backdrop settings-modal settings-header settings-body settings-nav settings-section
    settings-panel settings-page-title settings-grid node-color-grid color-field branch-color-field
    universe-stats bridge-status-note ok error onboarding-guide complete active modal-backdrop modal-dialog
    modal-overlay modal-header modal-body modal-footer explorer-create-menu visually-hidden
    `,
  ],
];

// Walks lightningcss's selector components, :is() and :not() arguments included, for class names.
function collectClasses(value: unknown, into: Set<string>): void {
  if (Array.isArray(value)) {
    for (const item of value) collectClasses(item, into);
    return;
  }
  if (value === null || typeof value !== "object") return;
  const record = value as Record<string, unknown>;
  if (record.type === "class" && typeof record.name === "string")
    into.add(record.name);
  for (const child of Object.values(record)) collectClasses(child, into);
}

function stylesheetClasses(): Set<string> {
  const classes = new Set<string>();
  bundle({
    filename: entry,
    errorRecovery: false,
    visitor: {
      Selector(selector) {
        collectClasses(selector, classes);
      },
    },
  });
  return classes;
}

interface VarUse {
  readonly name: string;
  readonly hasFallback: boolean;
}

function varUses(css: string): VarUse[] {
  return [...css.matchAll(/var\(\s*(--[\w-]+)\s*(,)?/g)].map(
    ([, name, comma]) => ({
      name: name!,
      hasFallback: comma !== undefined,
    }),
  );
}

function declaredProperties(css: string): Set<string> {
  return new Set(
    [...css.matchAll(/(?<![\w-])(--[\w-]+)\s*:/g)].map(([, name]) => name!),
  );
}

// The custom properties each theme's palette rule sets.
function themeProperties(): Map<string, Set<string>> {
  const rules = paletteStyleSheet().split("\n\n");
  return new Map(
    appThemes.map((theme) => {
      const rule =
        rules.find((text) =>
          text.startsWith(`:root[data-theme="${theme.id}"]`),
        ) ?? "";
      return [theme.id, declaredProperties(rule)];
    }),
  );
}

describe("story stylesheet", () => {
  const css = storyCss();
  const own = declaredProperties(css);
  const themes = themeProperties();

  it("uses custom properties every theme defines, or ones it defines or falls back from itself", () => {
    const unresolved = new Set<string>();
    for (const use of varUses(css)) {
      if (own.has(use.name) || use.hasFallback) continue;
      for (const [id, defined] of themes)
        if (!defined.has(use.name)) unresolved.add(`${use.name} in ${id}`);
    }
    expect([...unresolved]).toEqual([]);
  });

  it("sets no palette colour itself, so every theme's own colours show through", () => {
    expect(
      [...paletteTokens, ...storyTokens].filter((token) => own.has(token)),
    ).toEqual([]);
  });

  it.each(vocabulary)("styles every class of the %s area", (_, names) => {
    const classes = stylesheetClasses();
    const missing = names
      .split(/\s+/)
      .filter((name) => name !== "" && !classes.has(name));
    expect(missing).toEqual([]);
  });
});
