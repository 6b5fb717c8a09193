// The notes application's stylesheet must keep a rule for every class name its views and the editor set:
// a class dropped from the stylesheet leaves its element unstyled without any other sign.
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { bundle } from "lightningcss";
import { describe, expect, it } from "vitest";

const notesRoot = resolve(dirname(fileURLToPath(import.meta.url)), "..");

// Every class name of the notes stylesheet, by area. Classes of the document's presentation header live with it.
const vocabulary: readonly (readonly [string, string])[] = [
  [
    "Shared states",
    `
    active selected open collapsed expanded dragging danger disabled checked muted
    `,
  ],
  [
    "Shell and dock",
    `
    app-shell inspector-hidden dock-app-shell dock-workspace is-dock-dragging dock-top-bar
    dock-universe-button vorne-logo-on-dark vorne-logo-on-light vorne-orbit-panel dock-command-group
    dock-icon-button dock-layout-select dock-split dock-split-horizontal dock-split-vertical dock-splitter
    dock-group is-drag-over dock-tab-bar dock-tab-strip dock-document-tabs dock-panel-tabs
    dock-writing-tab-bar dock-panel-menu-anchor dock-panel-menu-toggle dock-panel-menu
    dock-panel-menu-header dock-panel-menu-close dock-panel-menu-options dock-panel-menu-option
    dock-panel-menu-check dock-panel-menu-divider dock-panel-menu-action dock-panel-tab-bar dock-tab
    dock-tab-document dock-tab-folder-note dock-tab-kind-icon dock-document-tab-group
    dock-document-tab-group-label dock-document-tab-group-tabs dock-tab-panel dock-tab-dirty dock-tab-close
    dock-tab-add dock-tablist dock-tab-label dock-panel-check dock-group-content dock-panel-body dock-drop-overlay dock-drop-zone
    is-target dock-drop-center dock-drop-left dock-drop-right dock-drop-top dock-drop-bottom dock-drag-ghost
    dock-empty-group writing-empty-widget
    `,
  ],
  [
    "Home",
    `
    home-shell home-topbar home-panel home-hero universe-basics-card universe-basics-card-icon
    universe-basics-actions onboarding-guide active-universe-card home-metrics recent-section recent-list
    missing recent-context-menu
    `,
  ],
  [
    "Explorer",
    `
    sidebar sidebar-section sidebar-main brand universe-icon-frame large path-line eyebrow explorer-toolbar
    explorer-sections explorer-search-panel search-box tree-list template-list tree-button template-button
    explorer-tree-surface has-items explorer-create-item-button explorer-empty-state
    explorer-focus-breadcrumb explorer-focus-breadcrumb-icon explorer-focus-crumb explorer-tree-actions
    explorer-action-button depth-label explorer-depth-menu explorer-depth-button explorer-depth-dropdown
    explorer-depth-option is-pointer-dragging multi-selected tree-drop-before tree-drop-after tree-drop-into
    is-open tree-label tree-chevron tree-chevron-placeholder has-description is-folder-description
    tree-folder-note-indicator tree-inline-button available folder-favorite-button tree-node-buttons
    tree-dirty tree-tag-indicator templates-dock templates-dock-header templates-dock-toggle
    templates-dock-action templates-dock-list ecosystem-view ecosystem-view-heading ecosystem-result-summary
    ecosystem-clear-button ecosystem-add-filter-button ecosystem-filter-remove ecosystem-filter-panel
    ecosystem-filter-controls ecosystem-filter-control ecosystem-filter-row ecosystem-filter-list
    ecosystem-groups ecosystem-group ecosystem-group-header ecosystem-group-color ecosystem-group-name
    ecosystem-group-count ecosystem-group-items ecosystem-item ecosystem-item-color ecosystem-item-name
    icon-picker icon-picker-header icon-picker-close icon-picker-grid icon-picker-item
    icon-picker-item-label
    `,
  ],
  [
    "Editor pane",
    `
    editor-shell floating-control-panel mode-toggle writing-mode-selector writing-mode-current
    writing-mode-menu writing-mode-options source-view-select-wrap source-view-select error-banner
    loading-banner empty-editor editor-surface mode-write mode-source page-style-theme page-style-white
    page-style-warm-paper page-style-custom page-style-system paper-shadow codemirror-wrap json-reader
    json-reader-node json-reader-row json-reader-key json-reader-separator json-reader-type
    json-reader-string json-reader-number json-reader-boolean json-reader-null json-reader-error xml-reader
    xml-reader-node xml-reader-row xml-reader-attributes xml-reader-tag xml-reader-text xml-reader-empty
    xml-reader-attribute-name xml-reader-string xml-reader-error lazy-panel-fallback cm-editor cm-scroller
    cm-gutters cm-content cm-line cm-placeholder cm-panels cm-panel cm-search cm-textfield cm-foldGutter
    cm-foldPlaceholder
    `,
  ],
  [
    "Live preview and widgets",
    `
    cm-markdown-syntax-muted cm-md-heading-line cm-md-heading-1 cm-md-heading-3 cm-md-heading-text
    cm-md-heading-text-1 cm-md-heading-text-3 cm-header-spacer cm-md-bold cm-md-italic cm-md-inline-code
    cm-md-link-label cm-md-strike cm-md-hr cm-md-codeblock-line cm-md-codeblock-first cm-md-codeblock-last
    cm-md-code-lang cm-code-copy cm-md-quote-line cm-list-line cm-list-continuation cm-list-indent-1
    cm-list-indent-5 cm-list-marker cm-list-marker-ordered cm-list-marker-task cm-wikilink
    cm-wikilink-missing cm-footnote-ref cm-link-hover cm-link-hover-open cm-table-widget cm-table-editable
    cm-table-add cm-table-add-row cm-table-add-col cm-image-widget cm-image-align-left cm-image-align-center
    cm-image-align-right cm-image-loading cm-image-error cm-variant-block-line cm-paragraph-space-before
    cm-paragraph-space-after document-header document-header-title document-header-project slash-menu
    note-suggestion-menu format-panel format-panel-head format-panel-kind format-panel-status is-found
    is-new format-panel-parents format-panel-fields format-panel-slider format-panel-segmented
    format-panel-actions format-panel-chip floating-format-toolbar-fixed floating-format-toolbar-selection
    floating-format-group font-selector font-selector-trigger font-selector-current font-selector-dropdown
    font-selector-search font-selector-search-input font-selector-list font-selector-option
    font-selector-empty outline-guide-quill position-left position-right hovered outline-item
    outline-item-text cm-md-heading-2 cm-md-heading-text-2 cm-list-indent-2 cm-list-indent-3
    cm-list-indent-4
    `,
  ],
  [
    "Inspector",
    `
    inspector inspector-subviews no-frontmatter-notice inspector-setup-card inspector-setup-icon
    inspector-setup-actions btn btn-primary inspector-onboarding inspector-onboarding-header
    inspector-onboarding-icon inspector-onboarding-tip inspector-onboarding-question
    inspector-onboarding-types inspector-onboarding-type inspector-onboarding-type-dot
    inspector-onboarding-fields inspector-onboarding-field inspector-onboarding-field-check
    inspector-onboarding-field-icon inspector-onboarding-field-label inspector-onboarding-footer
    metadata-editor metadata-fields metadata-field metadata-inspector-toolbar metadata-property-section
    metadata-property-section-title metadata-property-section-title-main metadata-property-section-structure
    property-row-wrapper drop-target property-row-hidden-in-type property-row property-row-handle
    property-row-key property-row-type-icon property-row-name property-row-value property-row-more
    property-row-group-toggle property-row-count property-row-children property-row-locked
    property-row-locked-hint property-row-variant required-star property-field-control property-field-inline
    property-field-checkbox-row property-field-checkbox property-field-multiselect property-field-swatch
    property-field-link property-field-helper property-field-preview property-field-preview-image
    property-field-unsupported multiselect-field field-hint add-property-row add-property-button
    add-property-button-primary property-create-backdrop property-create-dialog property-create-error
    property-create-actions property-editor-popover property-editor-header property-editor-name
    property-editor-field property-editor-checkbox property-editor-navigation property-editor-subpanel
    property-editor-subpanel-header property-editor-subpanel-body property-editor-inherited
    property-editor-choice-list compact property-editor-option-list property-editor-option-row
    property-editor-condition property-editor-yaml-preview property-editor-action property-editor-footer
    picker-popover picker-popover-input picker-popover-list picker-popover-item picker-popover-actions
    picker-popover-action picker-popover-icon picker-popover-label picker-popover-sublabel
    picker-popover-create picker-popover-empty entity-ref-field entity-ref-list-field entity-ref-chip
    entity-ref-empty entity-ref-unresolved entity-ref-chip-label entity-ref-chip-remove entity-ref-action
    entity-ref-add entity-ref-variant-selector entity-ref-variant-menu entity-ref-variant-option file-field
    image-field image-field-empty image-field-preview image-field-actions image-field-action
    image-field-action-danger image-field-error metadata-orphaned-fields metadata-orphaned-item
    metadata-orphaned-content metadata-orphaned-header metadata-orphaned-name metadata-orphaned-type
    metadata-orphaned-value metadata-orphaned-actions metadata-action-primary metadata-action-danger
    metadata-section-divider metadata-section-divider-error metadata-issue-group metadata-issue-group-title
    metadata-issue-header metadata-issue-extra metadata-issue-missing metadata-issue-extra-item
    metadata-issue-missing-item metadata-unconfigured metadata-unconfigured-item
    metadata-unconfigured-actions variant-selector-shell variant-selector variant-selector-controls
    variant-selector-title variant-selector-delete variant-selector-form variant-selector-confirm
    presentation-editor presentation-editor-heading presentation-editor-eyebrow presentation-empty-state
    presentation-role-card presentation-role-heading presentation-role-select presentation-role-assignment document-presentation
    document-presentation-cover document-presentation-title has-cover document-presentation-portrait
    context-menu inspector-property-context-menu context-menu-item context-menu-check context-menu-separator
    `,
  ],
  [
    "Context menus shared by explorer, tabs and inspector",
    `
    context-menu tab-context-menu context-menu-item context-menu-check context-menu-separator
    context-menu-submenu context-menu-submenu-trigger context-menu-submenu-icon context-menu-submenu-panel
    align-left
    `,
  ],
  [
    "Palette and link panels",
    `
    command-palette-backdrop command-palette command-palette-header search-icon command-palette-input
    clear-button filter-toggle-button command-palette-filters filter-group clear-filters-button
    command-palette-results no-results no-results-hint command-palette-result result-icon-container
    result-icon result-content result-title recent-indicator favorite-indicator result-subtitle
    result-taxonomy taxonomy-badge type-badge status-badge tags-badge result-tag-path result-shortcut
    result-arrow command-palette-footer palette-mode-indicator palette-hints backlinks-panel
    relationship-panel backlinks-header inline icon-inline backlinks-list backlink-item backlink-button
    missing-link backlink-header backlink-name backlink-type-badge backlink-icon backlink-context
    `,
  ],
  [
    "AI advisor",
    `
    ai-advisor-panel ai-advisor-toolbar ai-advisor-provider-control ai-advisor-privacy-note
    ai-advisor-open-button ai-advisor-webview-host ai-advisor-browser-fallback ai-advisor-settings-panel
    settings-security-note ai-provider-config-list ai-provider-config-card ai-provider-config-fields
    ai-provider-config-actions ai-provider-enabled-toggle ai-provider-add-card ai-provider-add-fields
    icon-button settings-inline-error settings-inline-warning
    `,
  ],
  [
    "Flow Map",
    `
    graph-panel graph-panel-view graph-view-container graph-canvas graph-view-actions
    graph-node-browser-toggle graph-node-browser graph-node-browser-header graph-node-browser-search
    graph-node-browser-list graph-node-browser-item graph-node-browser-dot graph-node-browser-copy
    graph-node-browser-empty graph-empty-state graph-loading-state graph-node-menu graph-floating-controls
    graph-floating-controls-handle graph-floating-controls-toggle graph-controls graph-controls-top
    graph-controls-title graph-stats stat graph-controls-actions graph-controls-section filter-header
    control-label graph-section-body graph-search-field checkbox-item graph-add-group graph-group-list
    graph-group-rule graph-empty-hint graph-slider-field slider button-group graph-mode-group btn-group-item
    `,
  ],
  [
    "Settings dialog",
    `
    settings-backdrop settings-header settings-nav settings-section settings-panel settings-page-title
    settings-grid settings-inline settings-error settings-error-list settings-action-list space-list
    universe-profile-fields icon-preset-row image-upload-button universe-stats universe-onboarding-card
    normalization-actions normalization-preview normalization-row normalization-row-main normalization-kind
    folder-description normalization-meta shortcut-list shortcut-row plugin-search plugin-manager-list
    plugin-category plugin-card plugin-card-main plugin-card-title plugin-badge core enabled planned
    plugin-toggle ecosystem-manager custom-field-editor custom-field-editor-tabs
    custom-field-editor-controls tab appearance-behavior-section appearance-behavior-tabs
    `,
  ],
  [
    "Dialogs, toasts and status",
    `
    modal-overlay modal-dialog modal-header modal-body modal-footer modal-message modal-input modal-button
    modal-button-confirm modal-button-cancel modal-button-destructive modal-button-discard unsaved-dialog
    inherit-appearance-dialog inherit-appearance-options inherit-appearance-option image-preview-dialog
    image-preview-header image-preview-close image-preview-body image-preview-error toast-container
    toast-message toast-icon toast-text toast-success toast-error toast-warning save-status
    save-status-dirty save-status-saved canon-changes-backdrop canon-changes-dialog canon-changes-layout
    canon-change-list canon-change-meta canon-change-detail brand-loading brand-loading-orbit
    brand-loading-content brand-loading-mark-glow brand-loading-pulse sr-only
    `,
  ],
];

function sourceFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name)
      ? [path]
      : [];
  });
}

// The stylesheets the notes modules import, as the page build takes them in.
function importedStylesheets(): string[] {
  const sheets = new Set<string>();
  for (const file of sourceFiles(notesRoot))
    for (const [, path] of readFileSync(file, "utf8").matchAll(
      /^import\s+"(\.{1,2}\/[^"]+\.css)";/gm,
    ))
      sheets.add(resolve(dirname(file), path!));
  return [...sheets].sort();
}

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
  for (const filename of importedStylesheets())
    // Bundling follows @import and fails on a rule it cannot parse.
    bundle({
      filename,
      errorRecovery: false,
      visitor: {
        Selector(selector) {
          collectClasses(selector, classes);
        },
      },
    });
  return classes;
}

describe("notes stylesheet", () => {
  const classes = stylesheetClasses();

  it("is imported by the notes views", () => {
    expect(
      importedStylesheets().map((path) => path.slice(notesRoot.length + 1)),
    ).toContain("styles/notes.css");
  });

  it.each(vocabulary)("styles every class of the %s area", (_, names) => {
    const missing = names
      .split(/\s+/)
      .filter((name) => name !== "" && !classes.has(name));
    expect(missing).toEqual([]);
  });
});
