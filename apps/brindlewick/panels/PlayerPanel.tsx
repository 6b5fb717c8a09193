import { Plus, Trash2 } from "lucide-react";
import type { MouseEvent } from "react";
import {
  addPlayerProfile,
  patchSimulation,
  playerProfilesOf,
  removeActivePlayerProfile,
  simulationVariableValue,
  toggleId,
  updateActivePlayerProfile,
  withPlayerProfiles,
  type PlayerProfilesState,
} from "../model/playerProfiles";
import type { PlayerProfile, StoryProject } from "../model/project";
import { SidePanelFrame } from "./SidePanelFrame";

export interface PlayerPanelProps {
  readonly project: StoryProject;
  readonly collapsed: boolean;
  readonly onCollapsedChange: (collapsed: boolean) => void;
  readonly onContextMenu?: (event: MouseEvent) => void;
  readonly onUpdate: (project: StoryProject) => void;
  /** New profile ids; a random UUID unless a test fixes them. */
  readonly newId?: () => string;
}

/** The side panel "Player": playable profiles and where each one stands in the story. */
export function PlayerPanel(props: PlayerPanelProps) {
  const { project } = props;
  const state = playerProfilesOf(project);
  const profile = state.profiles.find((item) => item.id === state.activeId)!;
  const simulation = profile.simulation;
  const newId = props.newId ?? (() => crypto.randomUUID());
  const commit = (next: PlayerProfilesState) =>
    props.onUpdate(withPlayerProfiles(project, next));
  const edit = (update: (profile: PlayerProfile) => PlayerProfile) =>
    commit(updateActivePlayerProfile(state, update));
  const currentEvent = project.events.find(
    (event) => event.id === simulation.activeNodeId,
  );
  const decisions = currentEvent?.decisions ?? [];
  const canonChecks = (
    title: string,
    key: "inventory" | "unlockedCanonRefs",
  ) => (
    <fieldset className="player-checks">
      <legend>{title}</legend>
      {project.canonRefs.map((ref) => (
        <label key={ref.id}>
          <input
            type="checkbox"
            checked={(simulation[key] ?? []).includes(ref.id)}
            onChange={(event) =>
              edit((current) =>
                patchSimulation(current, {
                  [key]: toggleId(
                    current.simulation[key],
                    ref.id,
                    event.target.checked,
                  ),
                }),
              )
            }
          />
          {ref.label || ref.id}
        </label>
      ))}
    </fieldset>
  );
  return (
    <SidePanelFrame
      title="Player"
      side="right"
      collapsed={props.collapsed}
      onCollapsedChange={props.onCollapsedChange}
      onContextMenu={props.onContextMenu}
    >
      <div className="player-heading">
        <h3>Playable profiles</h3>
        <button
          type="button"
          onClick={() => commit(addPlayerProfile(state, newId()))}
        >
          <Plus size={14} aria-hidden="true" /> Profile
        </button>
      </div>
      <label>
        Selected playable
        <select
          value={state.activeId}
          onChange={(event) =>
            commit({ ...state, activeId: event.target.value })
          }
        >
          {state.profiles.map((item) => (
            <option key={item.id} value={item.id}>
              {item.name}
            </option>
          ))}
        </select>
      </label>
      <label>
        Profile name
        <input
          value={profile.name}
          onChange={(event) =>
            edit((current) => ({ ...current, name: event.target.value }))
          }
        />
      </label>
      <label>
        Active character
        <select
          value={profile.playableCharacterRef ?? ""}
          onChange={(event) =>
            edit((current) => {
              const { playableCharacterRef: _old, ...rest } = current;
              return event.target.value
                ? { ...rest, playableCharacterRef: event.target.value }
                : rest;
            })
          }
        >
          <option value="">No character</option>
          {project.canonRefs.map((ref) => (
            <option key={ref.id} value={ref.id}>
              {ref.label || ref.id}
            </option>
          ))}
        </select>
      </label>
      <fieldset>
        <legend>Simulation position</legend>
        <label>
          Current event
          <select
            value={simulation.activeNodeId ?? ""}
            onChange={(event) =>
              edit((current) =>
                patchSimulation(current, {
                  activeNodeId: event.target.value || undefined,
                  activeDecisionId: undefined,
                }),
              )
            }
          >
            <option value="">Choose event…</option>
            {project.events.map((event) => (
              <option key={event.id} value={event.id}>
                {event.name}
              </option>
            ))}
          </select>
        </label>
        <label>
          Decision
          <select
            value={simulation.activeDecisionId ?? ""}
            disabled={decisions.length === 0}
            onChange={(event) =>
              edit((current) =>
                patchSimulation(current, {
                  activeDecisionId: event.target.value || undefined,
                }),
              )
            }
          >
            <option value="">No decision</option>
            {decisions.map((decision) => (
              <option key={decision.id} value={decision.id}>
                {decision.name}
              </option>
            ))}
          </select>
        </label>
      </fieldset>
      {canonChecks("Inventory", "inventory")}
      {canonChecks("Unlocked Canon", "unlockedCanonRefs")}
      <fieldset>
        <legend>Variables</legend>
        {project.logicVariables.map((variable) => {
          const stored = simulation.variables?.[variable.name];
          const value = stored !== undefined ? stored : variable.value;
          return (
            <label key={variable.id}>
              {variable.name}
              <input
                type={variable.type === "number" ? "number" : "text"}
                value={Array.isArray(value) ? value.join(", ") : String(value)}
                onChange={(event) =>
                  edit((current) =>
                    patchSimulation(current, {
                      variables: {
                        ...current.simulation.variables,
                        [variable.name]: simulationVariableValue(
                          variable,
                          event.target.value,
                        ),
                      },
                    }),
                  )
                }
              />
            </label>
          );
        })}
      </fieldset>
      <button
        type="button"
        className="danger"
        disabled={state.profiles.length <= 1}
        onClick={() => commit(removeActivePlayerProfile(state))}
      >
        <Trash2 size={14} aria-hidden="true" /> Remove profile
      </button>
    </SidePanelFrame>
  );
}
