import type { MouseEvent } from "react";
import { SidePanelFrame } from "./SidePanelFrame";

export interface ConnectPanelProps {
  readonly collapsed: boolean;
  readonly onCollapsedChange: (collapsed: boolean) => void;
  readonly onContextMenu?: (event: MouseEvent) => void;
}

const engines = ["Unity", "Unreal", "Godot"] as const;

/** The side panel "Connect": the game engines a story will reach through adapters. */
export function ConnectPanel(props: ConnectPanelProps) {
  return (
    <SidePanelFrame
      title="Connect"
      side="right"
      collapsed={props.collapsed}
      onCollapsedChange={props.onCollapsedChange}
      onContextMenu={props.onContextMenu}
    >
      <div className="connect-list">
        {engines.map((name) => (
          <section key={name} className="coming-soon-card">
            <h3>{name}</h3>
            <p>Coming soon · requires {name} adapter v0.1</p>
          </section>
        ))}
      </div>
    </SidePanelFrame>
  );
}
