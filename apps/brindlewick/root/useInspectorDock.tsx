// The root's side of the inspector dock: its cards live in the workspace session, the explorer drafts and
// the event workspace live here; edits of the event the selection belongs to reach the disk at once,
// without an undo entry.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { StoryPromptDialog } from "../chrome/StoryDialogs";
import type { StoryCanvasNode } from "../model/canvas/canvasGraphTypes";
import type { ProjectEditResult } from "../model/editResult";
import { defaultGroupName } from "../model/inspectorDock";
import {
  draftKey,
  editDraft,
  saveDraftInto,
  type ManualInspectorDraft,
} from "../model/inspectorDrafts";
import { findSequence, getActiveSequenceId } from "../model/lookups";
import type { StoryProject } from "../model/project";
import type { StorySelection } from "../model/storySelection";
import type { StorySettings } from "../settings/storySettings";
import type { StateStore } from "./stateStore";
import type { StoryChange, StoryCommits } from "./storyCommits";
import type { StoryRootState } from "./storyRootState";
import {
  closeEventCard,
  closeEventCards,
  closeTabCard,
  closeTabCards,
  closeTabsOfNodeCard,
  collapseEventCard,
  deleteGroupStep,
  dockModelOf,
  eventOfSelectionIn,
  loadGroupStep,
  openEventCard,
  openInspectorFor,
  pruneToEvents,
  saveGroupStep,
  sessionOfDock,
  toggleTabCard,
  withDebugTab,
  type DockStep,
  type InspectorDockModel,
} from "./inspectorDockState";
import type { InspectorSession } from "./workspaceLayout";

export const SAVED_INSPECTOR_CHANGES = "Saved inspector changes";

const asResult = (change: StoryChange): ProjectEditResult =>
  "sequences" in change ? { project: change } : change;

export interface InspectorDockDeps {
  readonly store: StateStore<StoryRootState>;
  readonly commits: Pick<StoryCommits, "commitProjectChange" | "applyDirect">;
  readonly nodes: readonly StoryCanvasNode[];
  readonly session: InspectorSession;
  readonly setSession: (
    change: (session: InspectorSession) => InspectorSession,
  ) => void;
  readonly settings: Pick<
    StorySettings,
    "inspectorTabCloseSelectsNext" | "inspectorDebugEnabled"
  >;
  readonly showStatus: (text: string) => void;
  readonly onDisableDebug: () => void;
  /** The universe shown: opening another one drops the drafts. */
  readonly universePath: string | undefined;
}

export function useInspectorDock(deps: InspectorDockDeps) {
  const depsRef = useRef(deps);
  depsRef.current = deps;
  const { store, session, setSession, settings, nodes } = deps;
  const model = useMemo(() => dockModelOf(session), [session]);
  const [drafts, setDrafts] = useState<
    Readonly<Record<string, ManualInspectorDraft>>
  >({});
  const [groupPrompt, setGroupPrompt] = useState<string | null>(null);
  const draftsRef = useRef(drafts);
  draftsRef.current = drafts;

  useEffect(() => setDrafts({}), [deps.universePath]);

  // The newest session, also between an update and the render that shows it.
  const latest = useRef(session);
  latest.current = session;
  const update = useCallback(
    (step: (model: InspectorDockModel) => InspectorDockModel | DockStep) => {
      const before = dockModelOf(latest.current);
      const result = step(before);
      const next = "model" in result ? result.model : result;
      const selection = "model" in result ? result.selection : undefined;
      if (next !== before) {
        const dockSession = sessionOfDock(next);
        latest.current = { ...latest.current, ...dockSession };
        setSession((current) => ({ ...current, ...dockSession }));
      }
      if (selection) {
        const chosen = selection;
        store.set((state) => ({ ...state, selection: chosen }));
      }
    },
    [setSession, store],
  );

  const selectNext = settings.inspectorTabCloseSelectsNext;
  const open = useCallback(
    (selection: StorySelection) => {
      const { project } = store.get();
      update((current) =>
        openInspectorFor(current, project, depsRef.current.nodes, selection),
      );
    },
    [store, update],
  );

  // The cards follow the current sequence: events outside it close and groups lose them.
  const state = store.get();
  const project = state.project;
  const sequenceEvents = useMemo(() => {
    if (!project) return undefined;
    const sequence = findSequence(project, getActiveSequenceId(project));
    return sequence?.eventIds;
  }, [project]);
  const eventKey = sequenceEvents?.join("\u0000");
  useEffect(() => {
    if (sequenceEvents)
      update((current) => pruneToEvents(current, sequenceEvents));
    // The list's content, not its identity, decides.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [eventKey, update]);

  const selection = state.selection;
  const debugOn = settings.inspectorDebugEnabled;
  const hasProject = project !== undefined;
  useEffect(() => {
    update((current) => withDebugTab(current, debugOn, hasProject, selection));
  }, [debugOn, hasProject, selection, update]);

  /** The event the selection belongs to: its edits bypass the undo stack. */
  const workspaceEventId = eventOfSelectionIn(project, nodes, selection);

  const commitEventEdit = useCallback(
    (eventId: string, label: string, change: StoryChange) => {
      const { project: currentProject, selection: currentSelection } =
        store.get();
      const result = asResult(change);
      const onWorkspace =
        eventOfSelectionIn(
          currentProject,
          depsRef.current.nodes,
          currentSelection,
        ) === eventId;
      if (!currentProject || result.project === currentProject || !onWorkspace)
        return depsRef.current.commits.commitProjectChange(label, change);
      return depsRef.current.commits
        .applyDirect(result.project)
        .then(() => store.get().error === undefined);
    },
    [store],
  );

  const editExplorerDraft = useCallback(
    (
      selection: StorySelection,
      edit: (project: StoryProject) => StoryProject,
    ) => {
      const current = store.get().project;
      if (!current) return;
      setDrafts((all) => editDraft(all, current, selection, edit));
    },
    [store],
  );

  /** Commits the draft of one object into the current project; answers whether there was one to save. */
  const saveExplorerDraft = useCallback(
    async (selection: StorySelection): Promise<boolean> => {
      const key = draftKey(selection);
      const draft = key ? draftsRef.current[key] : undefined;
      const current = store.get().project;
      if (!key || !draft || !current) return false;
      const saved = await depsRef.current.commits.commitProjectChange(
        SAVED_INSPECTOR_CHANGES,
        saveDraftInto(current, draft),
      );
      if (saved)
        setDrafts((all) => {
          const { [key]: _saved, ...rest } = all;
          return rest;
        });
      return true;
    },
    [store],
  );

  const dropExplorerDraft = useCallback((selection: StorySelection) => {
    const key = draftKey(selection);
    if (key)
      setDrafts((all) => {
        if (!(key in all)) return all;
        const { [key]: _dropped, ...rest } = all;
        return rest;
      });
  }, []);

  const saveGroup = useCallback(() => {
    const current = dockModelOf(latest.current);
    if (
      current.dock.openEventIds.length === 0 &&
      current.tabs.tabs.length === 0
    ) {
      depsRef.current.showStatus(saveGroupStep(current, "", Date.now()).status);
      return;
    }
    setGroupPrompt(defaultGroupName(current.groups));
  }, []);

  const dockProps = {
    model,
    drafts,
    workspaceEventId,
    selectedEventId: workspaceEventId,
    onOpenEvent: (eventId: string) => {
      update((current) => openEventCard(current, eventId));
      store.set((s) => ({ ...s, selection: { type: "node", id: eventId } }));
    },
    onCollapseEvent: (eventId: string) =>
      update((current) => collapseEventCard(current, eventId)),
    onCloseEvent: (eventId: string) =>
      update((current) => closeEventCard(current, eventId, selectNext)),
    onCloseAllEvents: () =>
      update((current) => closeEventCards(current, "all", "")),
    onCloseEventsAbove: (eventId: string) =>
      update((current) => closeEventCards(current, "above", eventId)),
    onCloseEventsBelow: (eventId: string) =>
      update((current) => closeEventCards(current, "below", eventId)),
    onCloseOtherEvents: (eventId: string) =>
      update((current) => closeEventCards(current, "others", eventId)),
    onSaveGroup: saveGroup,
    onLoadGroup: (groupId: string) =>
      update((current) => loadGroupStep(current, groupId)),
    onDeleteGroup: (groupId: string) =>
      update((current) => deleteGroupStep(current, groupId)),
    onOpenInspectorTab: (tabId: string) =>
      update((current) => toggleTabCard(current, tabId)),
    onCloseInspectorTab: (tabId: string) =>
      update((current) => closeTabCard(current, tabId, selectNext)),
    onCloseAllInspectorTabs: () =>
      update((current) => closeTabCards(current, "all", "")),
    onCloseInspectorTabsAbove: (tabId: string) =>
      update((current) => closeTabCards(current, "above", tabId)),
    onCloseInspectorTabsBelow: (tabId: string) =>
      update((current) => closeTabCards(current, "below", tabId)),
    onCloseOtherInspectorTabs: (tabId: string) =>
      update((current) => closeTabCards(current, "others", tabId)),
    onDisableInspectorDebug: () => depsRef.current.onDisableDebug(),
    onToggleInspectorMaximized: () =>
      update((current) => ({ ...current, maximized: !current.maximized })),
    commitEventEdit,
    editExplorerDraft,
    saveExplorerDraft,
    openInspector: open,
  };

  const groupDialog = (
    <StoryPromptDialog
      open={groupPrompt !== null}
      title="Save Inspector Tab Group"
      label="Group name"
      initialValue={groupPrompt ?? ""}
      confirmLabel="Save"
      onCancel={() => setGroupPrompt(null)}
      onConfirm={(name) => {
        setGroupPrompt(null);
        let status = "";
        update((current) => {
          const saved = saveGroupStep(current, name, Date.now());
          status = saved.status;
          return saved.model;
        });
        if (status) depsRef.current.showStatus(status);
      }}
    />
  );

  return {
    dockProps,
    groupDialog,
    openInspector: open,
    closeTabsOfNode: (nodeId: string) =>
      update((current) => closeTabsOfNodeCard(current, nodeId)),
    dropExplorerDraft,
    /** Command-S saves the selected object's draft first; answers whether it did. */
    saveSelectionDraft: () => {
      const current = store.get().selection;
      return current ? saveExplorerDraft(current) : Promise.resolve(false);
    },
  };
}

export type InspectorDockHandle = ReturnType<typeof useInspectorDock>;
