import { useState, type MouseEvent } from "react";
import type { ProjectEditResult } from "../model/editResult";
import type { OverridePatch } from "../model/logicCapabilityEdits";
import type { LocalExplorerProperty, StoryProject } from "../model/project";
import type { LocalPropertyDetails } from "../model/propertiesSchema";
import type { StoryCanonIndex } from "../model/storyCanonIndex";
import { SidePanelFrame } from "../panels/SidePanelFrame";
import { PropertiesTab, type ExplorerPropertySelection } from "./PropertiesTab";
import { VariablesTab } from "./VariablesTab";

export interface LogicPanelProps {
  readonly project: StoryProject;
  /** The universe's properties configuration as the canon index read it; absent when the universe has none. */
  readonly propertiesConfig: StoryCanonIndex["propertiesConfig"];
  readonly collapsed: boolean;
  readonly onCollapsedChange: (collapsed: boolean) => void;
  readonly onContextMenu?: (event: MouseEvent) => void;
  /** Variable and group edits, for the root to commit. */
  readonly onUpdate: (result: ProjectEditResult) => void;
  readonly selected?: {
    readonly type: string;
    readonly id: string;
    readonly source?: string;
  };
  readonly onSelect: (selection: ExplorerPropertySelection) => void;
  readonly onOpenInspector: (selection: ExplorerPropertySelection) => void;
  readonly onCreateProperty: (
    label: string,
    valueType: string,
    details: LocalPropertyDetails,
  ) => void;
  readonly onInitializeProperties: () => void;
  readonly onUpdateLocalExplorerProperty: (
    id: string,
    patch: Partial<LocalExplorerProperty>,
  ) => void;
  readonly onUpdateLogicPropertyOverride: (
    propertyId: string,
    source: string,
    patch: OverridePatch,
  ) => void;
  /** Older stories keep type capabilities apart; new edits go to the "type:" property override. */
  readonly onUpdateLogicTypeOverride?: (
    typeId: string,
    source: string,
    patch: OverridePatch,
  ) => void;
  readonly onDeleteLocalExplorerProperty: (id: string) => void;
  /** Ids of new variables and groups; a random UUID unless a test fixes them. */
  readonly newId?: () => string;
}

type LogicTab = "properties" | "variables";

/** The side panel "Logic": which canon and local properties take part in story logic, and the story's variables. */
export function LogicPanel(props: LogicPanelProps) {
  const [tab, setTab] = useState<LogicTab>("properties");
  return (
    <SidePanelFrame
      title="Logic"
      side="left"
      collapsed={props.collapsed}
      onCollapsedChange={props.onCollapsedChange}
      onContextMenu={props.onContextMenu}
    >
      <div role="tablist" aria-label="Logic views" className="logic-tabs">
        {(["properties", "variables"] as const).map((id) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={tab === id}
            onClick={() => setTab(id)}
          >
            {id === "properties" ? "Properties" : "Variables"}
          </button>
        ))}
      </div>
      {tab === "properties" ? (
        <PropertiesTab
          project={props.project}
          propertiesConfig={props.propertiesConfig}
          selected={props.selected}
          onSelect={props.onSelect}
          onOpenInspector={props.onOpenInspector}
          onCreateProperty={props.onCreateProperty}
          onInitializeProperties={props.onInitializeProperties}
          onUpdateLocalExplorerProperty={props.onUpdateLocalExplorerProperty}
          onUpdateLogicPropertyOverride={props.onUpdateLogicPropertyOverride}
          onDeleteLocalExplorerProperty={props.onDeleteLocalExplorerProperty}
        />
      ) : (
        <VariablesTab
          project={props.project}
          onUpdate={props.onUpdate}
          newId={props.newId}
        />
      )}
    </SidePanelFrame>
  );
}
