/** Player profiles: who plays the story and where the simulation stands, kept in the open project. */
import type {
  LogicVariable,
  PlayerProfile,
  PlayerSimulation,
  StoryProject,
} from "./project";

export const DEFAULT_PLAYER_PROFILE_ID = "player:default";

export interface PlayerProfilesState {
  readonly profiles: readonly PlayerProfile[];
  readonly activeId: string;
}

export function playerProfilesOf(project: StoryProject): PlayerProfilesState {
  const stored = project.playerProfiles ?? [];
  const profiles: readonly PlayerProfile[] =
    stored.length > 0
      ? stored
      : [
          {
            id: DEFAULT_PLAYER_PROFILE_ID,
            name: "Player",
            simulation: project.playerSimulation ?? {},
          },
        ];
  const activeId =
    profiles.find((profile) => profile.id === project.activePlayerProfileId)
      ?.id ?? profiles[0]!.id;
  return { profiles, activeId };
}

export function withPlayerProfiles(
  project: StoryProject,
  state: PlayerProfilesState,
): StoryProject {
  return {
    ...project,
    playerProfiles: state.profiles,
    activePlayerProfileId: state.activeId,
  };
}

export function addPlayerProfile(
  state: PlayerProfilesState,
  uuid: string,
): PlayerProfilesState {
  const profile: PlayerProfile = {
    id: `player:${uuid}`,
    name: `Player ${state.profiles.length + 1}`,
    simulation: {},
  };
  return { profiles: [...state.profiles, profile], activeId: profile.id };
}

/** The last profile stays: removing it would leave the panel without one to edit. */
export function removeActivePlayerProfile(
  state: PlayerProfilesState,
): PlayerProfilesState {
  if (state.profiles.length <= 1) return state;
  const profiles = state.profiles.filter(
    (profile) => profile.id !== state.activeId,
  );
  return { profiles, activeId: profiles[0]!.id };
}

export function updateActivePlayerProfile(
  state: PlayerProfilesState,
  update: (profile: PlayerProfile) => PlayerProfile,
): PlayerProfilesState {
  return {
    ...state,
    profiles: state.profiles.map((profile) =>
      profile.id === state.activeId ? update(profile) : profile,
    ),
  };
}

export function patchSimulation(
  profile: PlayerProfile,
  patch: Partial<PlayerSimulation>,
): PlayerProfile {
  return { ...profile, simulation: { ...profile.simulation, ...patch } };
}

/** Adds or removes one id, keeping the list's order. */
export function toggleId(
  list: readonly string[] | undefined,
  id: string,
  on: boolean,
): string[] {
  const rest = (list ?? []).filter((item) => item !== id);
  return on ? [...rest, id] : rest;
}

/** A number variable stores a number (0 for text that is not one); the others the text. */
export function simulationVariableValue(
  variable: LogicVariable,
  text: string,
): string | number {
  if (variable.type !== "number") return text;
  const value = Number(text);
  return text.trim() !== "" && Number.isFinite(value) ? value : 0;
}
