// The inspector dock panel: which state it is in, the variant selector, and the Properties and Presentation tabs.
import { useState } from "react";
import { PanelTop, UserRound, type LucideIcon } from "lucide-react";
import { updateFrontmatterValues } from "../model/frontMatterEdits";
import type { VaultEntity } from "../../universe/entity";
import { parseFrontmatter } from "../model/frontMatterEdits";
import type { PropertiesConfig } from "../model/propertiesConfig";
import {
  findEntityType,
  getImagePropertiesForType,
} from "../model/propertiesQueries";
import {
  getPresentationPropertyId,
  getPresentationValue,
  setPresentationProperty,
  type PresentationRole,
} from "../model/propertiesPresentation";
import type { VaultIndex } from "../model/vaultIndex";
import { inspectorPanelState } from "./inspectorState";
import { MetadataEditor, type MetadataEditorProps } from "./MetadataEditor";
import { PropertiesSetupCard } from "./PropertiesSetupCard";
import { ImageField, type RequestImage } from "./ReferenceFields";
import { VariantSelector } from "./VariantSelector";
import { BASE_VARIANT, effectiveValues, setOverride } from "./variants";
import "./inspector.css";

/** What the inspector shows of the active note: its front matter, not its body. */
export interface ActiveNote {
  readonly path: string;
  readonly isTemplate: boolean;
  readonly frontmatterRaw: string;
}

export interface InspectorPanelProps {
  readonly index: VaultIndex | null;
  readonly entity: VaultEntity | undefined;
  readonly activeNote: ActiveNote | undefined;
  /** The active note's latest body, read when an action rewrites it. */
  readonly readBody: () => string;
  readonly selectionCount: number;
  readonly activeVariantId: string;
  readonly onSelectVariant: (id: string) => void;
  readonly onChangeFrontmatter: (text: string) => void;
  /** The note's whole text replaced and saved at once (deleting a variant removes its body blocks). */
  readonly onReplaceNote: (text: string) => void;
  /** The note's whole text replaced; the tab is left unsaved. */
  readonly onSetNoteText: (text: string) => void;
  /** Types text in at the active note's cursor and places the cursor; false without a Write-mode editor. */
  readonly onInsertAtCursor?: (text: string, cursor: number) => boolean;
  readonly onAddFrontmatter: () => void;
  readonly onUpdatePropertiesConfig: (
    config: PropertiesConfig,
  ) => Promise<boolean>;
  readonly onApplyPropertiesTemplate: () => void;
  readonly onOpenPropertiesSettings: () => void;
  readonly onOpenEntity: (path: string) => void;
  readonly onConserveField: (key: string, value: unknown) => void;
  readonly onRequestImage?: RequestImage;
  readonly onRequestPropertyPathChange?: MetadataEditorProps["onRequestPropertyPathChange"];
  readonly onMoveExplorerSelection?: (folderPath: string) => void;
  readonly confirm: MetadataEditorProps["confirm"];
}

export function InspectorPanel(props: InspectorPanelProps) {
  const { index, entity, activeNote } = props;
  const [tab, setTab] = useState<"properties" | "presentation">("properties");
  const rawYaml = activeNote?.frontmatterRaw || "---\n\n---";
  const state = inspectorPanelState({
    hasIndex: index !== null,
    selectionCount: props.selectionCount,
    templatePath: activeNote?.isTemplate ? activeNote.path : undefined,
    entityPath: entity?.path,
    activeTabPath: activeNote?.path,
    activeWithoutFrontmatter:
      activeNote !== undefined && activeNote.frontmatterRaw === "",
    hasFrontmatterCallbacks: true,
    hasSchema: index?.propertiesConfig !== undefined,
  });
  const heading = (title: string, text: string) => (
    <div className="inspector-panel inspector inspector-message">
      <h2>{title}</h2>
      <p>{text}</p>
    </div>
  );
  switch (state.kind) {
    case "no-index":
      return heading("Inspector", "Open a universe to inspect metadata.");
    case "bulk":
      return (
        <BulkMove
          count={state.count}
          onMove={(folder) => props.onMoveExplorerSelection?.(folder)}
        />
      );
    case "template":
      return (
        <div className="inspector-panel inspector inspector-message">
          <h2>Template</h2>
          <p>{state.path}</p>
          <p>Templates are Markdown files with placeholders.</p>
        </div>
      );
    case "add-frontmatter":
      if (index?.propertiesConfig && activeNote)
        return (
          <PropertiesSetupCard
            fileName={activeNote.path.slice(
              activeNote.path.lastIndexOf("/") + 1,
            )}
            config={index.propertiesConfig}
            onCreate={props.onChangeFrontmatter}
          />
        );
      return (
        <div className="inspector-panel inspector inspector-message">
          <p>This note has no frontmatter.</p>
          <button
            type="button"
            className="primary"
            onClick={props.onAddFrontmatter}
          >
            Add Halvenmoor frontmatter
          </button>
        </div>
      );
    case "no-entity":
      return heading("Inspector", "Select a note or template.");
    case "no-schema":
      return (
        <div className="inspector-panel inspector inspector-message">
          <h2>Set up properties</h2>
          <p>
            This universe does not have <code>.orvanel/properties.json</code>{" "}
            yet. Apply a starter template here, then shape properties directly
            from the inspector.
          </p>
          <button
            type="button"
            className="primary"
            onClick={props.onApplyPropertiesTemplate}
          >
            Apply template
          </button>
          <button type="button" onClick={props.onOpenPropertiesSettings}>
            Open tools
          </button>
        </div>
      );
    case "not-active":
      return heading(
        "Inspector",
        "Open this note in a tab to edit its metadata.",
      );
    case "editor":
      break;
  }
  const config = index!.propertiesConfig!;
  return (
    <div className="inspector-panel inspector">
      <VariantSelector
        rawYaml={rawYaml}
        readBody={props.readBody}
        activeVariantId={props.activeVariantId}
        onSelect={props.onSelectVariant}
        onChangeFrontmatter={props.onChangeFrontmatter}
        onReplaceNote={props.onReplaceNote}
        onSetNoteText={props.onSetNoteText}
        onInsertAtCursor={props.onInsertAtCursor}
      />
      <div role="tablist" aria-label="Note inspector">
        <button
          type="button"
          role="tab"
          aria-selected={tab === "properties"}
          onClick={() => setTab("properties")}
        >
          Properties
        </button>
        <button
          type="button"
          role="tab"
          aria-selected={tab === "presentation"}
          onClick={() => setTab("presentation")}
        >
          Presentation
        </button>
      </div>
      {tab === "properties" ? (
        <MetadataEditor
          entity={entity!}
          config={config}
          rawYaml={rawYaml}
          entities={index!.entities}
          activeVariantId={props.activeVariantId}
          onUpdateRawYaml={props.onChangeFrontmatter}
          onUpdatePropertiesConfig={props.onUpdatePropertiesConfig}
          onConserveField={props.onConserveField}
          onOpenEntity={props.onOpenEntity}
          universe={index!}
          onRequestImage={props.onRequestImage}
          onRequestPropertyPathChange={props.onRequestPropertyPathChange}
          confirm={props.confirm}
        />
      ) : (
        <PresentationView
          config={config}
          rawYaml={rawYaml}
          fallbackType={entity!.type}
          activeVariantId={props.activeVariantId}
          index={index!}
          onSave={props.onUpdatePropertiesConfig}
          onChangeFrontmatter={props.onChangeFrontmatter}
          onRequestImage={props.onRequestImage}
        />
      )}
    </div>
  );
}

function BulkMove({
  count,
  onMove,
}: {
  count: number;
  onMove: (folder: string) => void;
}) {
  const [folder, setFolder] = useState("");
  return (
    <div className="inspector-panel inspector inspector-message">
      <h2>Bulk selection</h2>
      <p>{count} items selected. Use Ctrl/⌘-click to adjust.</p>
      <label>
        Move to folder path
        <input
          placeholder="Root"
          value={folder}
          onChange={(event) => setFolder(event.target.value)}
        />
      </label>
      <button
        type="button"
        className="primary"
        onClick={() => onMove(folder.trim().replace(/^\/+|\/+$/g, ""))}
      >
        Move {count} items
      </button>
    </div>
  );
}

function PresentationView({
  config,
  rawYaml,
  fallbackType,
  activeVariantId,
  index,
  onSave,
  onChangeFrontmatter,
  onRequestImage,
}: {
  config: PropertiesConfig;
  rawYaml: string;
  fallbackType: string;
  activeVariantId: string;
  index: VaultIndex;
  onSave: (config: PropertiesConfig) => Promise<boolean>;
  onChangeFrontmatter: (text: string) => void;
  onRequestImage?: RequestImage;
}) {
  const data = parseFrontmatter(rawYaml);
  const type = typeof data.type === "string" ? data.type : fallbackType;
  const definition = findEntityType(config, type);
  if (!definition)
    return (
      <div className="inspector-message presentation-empty-state">
        <h3>Presentation is unavailable</h3>
        <p>
          This note uses the custom type “{type}”, which is not defined in this
          universe.
        </p>
      </div>
    );
  const images = getImagePropertiesForType(config, type);
  if (images.length === 0)
    return (
      <div className="inspector-message presentation-empty-state">
        <h3>Enable an image property first</h3>
        <p>
          Create an Image property in Properties and make it available to{" "}
          {definition.label}.
        </p>
      </div>
    );
  const values = effectiveValues(data, activeVariantId);
  const setImage = (propertyId: string, value: string | undefined) => {
    if (activeVariantId === BASE_VARIANT)
      onChangeFrontmatter(
        updateFrontmatterValues(rawYaml, { [propertyId]: value }, config, type),
      );
    else {
      const result = setOverride(
        rawYaml,
        config,
        activeVariantId,
        propertyId,
        value,
      );
      if (result.ok) onChangeFrontmatter(result.text);
    }
  };
  const role = (
    name: PresentationRole,
    Icon: LucideIcon,
    title: string,
    text: string,
  ) => {
    const assigned = getPresentationPropertyId(config, type, name);
    return (
      <div className="presentation-role-card" key={name}>
        <div className="presentation-role-heading">
          <Icon size={16} aria-hidden="true" />
          <h4>{title}</h4>
        </div>
        <p>{text}</p>
        <label>
          Image property
          <select
            className="presentation-role-select"
            value={assigned ?? ""}
            onChange={(event) =>
              void onSave(
                setPresentationProperty(
                  config,
                  type,
                  name,
                  event.target.value || undefined,
                ),
              )
            }
          >
            <option value="">Not enabled</option>
            {images.map((image) => (
              <option key={image.id} value={image.id}>
                {image.label || image.id}
              </option>
            ))}
          </select>
        </label>
        {assigned && (
          <div className="presentation-role-assignment">
            <ImageField
              label={title}
              value={getPresentationValue(config, type, values, name) ?? ""}
              readOnly={false}
              universe={index}
              onChange={(value) => setImage(assigned, value)}
              onRequestImage={onRequestImage}
            />
          </div>
        )}
      </div>
    );
  };
  return (
    <div className="presentation-editor">
      <header className="presentation-editor-heading">
        <p className="presentation-editor-eyebrow">{definition.label}</p>
        <h3>
          {activeVariantId === BASE_VARIANT
            ? "Presentation"
            : "Presentation variant"}
        </h3>
        <p>
          Configure the visual roles for every {definition.label} note, then
          assign this note’s images.
        </p>
      </header>
      {role(
        "portrait",
        UserRound,
        "Portrait",
        "A vertical image beside the note title.",
      )}
      {role("cover", PanelTop, "Cover", "A panoramic image above the note.")}
    </div>
  );
}
