// The flows that change which universe or story is open, the bridge status and the reveal action. Each
// flow ends in `loadStoryWorkspace`; a thrown error becomes the error text and leaves the open universe.
import {
  useCallback,
  useMemo,
  useRef,
  useState,
  type MutableRefObject,
} from "react";
import {
  recordRecentProject,
  type StorySettings,
} from "../../settings/storySettings";
import type {
  OpenedUniverse,
  UniverseBridge,
} from "../../storage/universeBridge";
import { pathName } from "../../chrome/storyChromeModel";
import { loadStoryWorkspace } from "../loadWorkspace";
import type { StateStore } from "../stateStore";
import type { StoryCommits } from "../storyCommits";
import {
  createStoryInUniverse,
  removeStoryFromManifest,
  renameActiveStory,
} from "../storyFlows";
import type { StoryRootState } from "../storyRootState";
import type { WorkspaceLayout } from "../workspaceLayout";
import {
  saveUniverseCustomization,
  type UniverseCustomization,
} from "../universeCustomization";
import { syncLocalizationCatalog } from "../../model/localisation";

export const BRIDGE_MESSAGES = {
  startup: "Halvenmoor bridge connected through the last universe.",
  picker: "Halvenmoor bridge connected through the selected universe folder.",
  recent: "Halvenmoor bridge connected through the selected recent universe.",
  shared: "Loaded shared suite universe.",
  demo: "Loaded the writable browser demo universe in memory.",
  story: "Halvenmoor bridge connected through the active story.",
} as const;
export const WEB_PREVIEW_BRIDGE =
  "Bridge unavailable in web preview. Open Orvanel Brindlewick desktop to connect a local universe folder.";
export const BRIDGE_DISCONNECTED =
  "Halvenmoor bridge disconnected. Orvanel Brindlewick will not auto-open or listen through the bridge.";

export const errorText = (error: unknown) =>
  error instanceof Error ? error.message : String(error);

export interface StoryUniverseDeps {
  readonly store: StateStore<StoryRootState>;
  readonly commits: StoryCommits;
  readonly bridge: UniverseBridge;
  readonly settingsRef: MutableRefObject<StorySettings>;
  readonly setSettings: (
    change: (current: StorySettings) => StorySettings,
  ) => void;
  readonly setLayout: (
    change: (current: WorkspaceLayout) => WorkspaceLayout,
  ) => void;
  readonly desktop: boolean;
  /** Asks before the shown story's unsaved state would be left behind; true to go on. */
  readonly confirmLeavingUnsaved: () => Promise<boolean>;
  readonly onUniverseOpened?: (path: string) => void;
}

type Source = keyof typeof BRIDGE_MESSAGES;

export function useStoryUniverse(deps: StoryUniverseDeps) {
  const depsRef = useRef(deps);
  depsRef.current = deps;
  const [failedRecents, setFailedRecents] = useState<ReadonlySet<string>>(
    () => new Set(),
  );

  const setStatus = useCallback(
    (status: string) =>
      depsRef.current.store.set((state) => ({ ...state, status })),
    [],
  );
  const fail = useCallback(
    (error: unknown) =>
      depsRef.current.store.set((state) => ({
        ...state,
        error: errorText(error),
      })),
    [],
  );

  const install = useCallback(
    (opened: OpenedUniverse, source: Source, status: string | undefined) => {
      const { store, settingsRef, setSettings, setLayout, onUniverseOpened } =
        depsRef.current;
      const loaded = loadStoryWorkspace(
        store.get(),
        opened.workspace,
        opened.path,
        settingsRef.current,
      );
      const warnings = loaded.state.status;
      store.set({
        ...loaded.state,
        ...((warnings ?? status) ? { status: warnings ?? status } : {}),
        error: undefined,
      });
      setLayout(() => loaded.layout);
      setFailedRecents((failed) => {
        if (!failed.has(opened.path)) return failed;
        const next = new Set(failed);
        next.delete(opened.path);
        return next;
      });
      if (source === "demo") return;
      setSettings((current) => ({
        ...recordRecentProject(current, opened.path),
        halvenmoorBridge: {
          ...current.halvenmoorBridge,
          connected: true,
          lastStatus: "ok",
          lastCheckedAt: Date.now(),
          lastMessage: BRIDGE_MESSAGES[source],
        },
      }));
      if (source !== "shared" && source !== "story")
        onUniverseOpened?.(opened.path);
    },
    [],
  );

  const markMissing = useCallback(
    (path: string) => setFailedRecents((failed) => new Set(failed).add(path)),
    [],
  );

  /** Leaving a story whose last save failed asks first. */
  const mayLeave = useCallback(async () => {
    const { store, confirmLeavingUnsaved } = depsRef.current;
    return !store.get().fileState.dirty || (await confirmLeavingUnsaved());
  }, []);

  const flows = useMemo(() => {
    const openedName = (opened: OpenedUniverse) => pathName(opened.path);
    return {
      async openFolder() {
        try {
          if (!(await mayLeave())) return;
          const opened = await depsRef.current.bridge.openUniverseDialog();
          if (!opened) return;
          install(
            opened,
            "picker",
            opened.workspace.createdDefaultStory
              ? `Opened ${openedName(opened)}. Create a story to write Orvanel Brindlewick metadata.`
              : `Opened ${openedName(opened)}.`,
          );
        } catch (error) {
          fail(error);
        }
      },
      async openRecent(path: string) {
        const { store, setLayout } = depsRef.current;
        if (
          store.get().fileState.universePath === path &&
          store.get().project
        ) {
          setLayout((layout) => ({ ...layout, view: "workspace" }));
          return;
        }
        try {
          if (!(await mayLeave())) return;
          const opened = await depsRef.current.bridge.openUniversePath(path);
          install(opened, "recent", `Opened ${openedName(opened)}.`);
        } catch (error) {
          markMissing(path);
          fail(error);
        }
      },
      removeRecent(path: string) {
        depsRef.current.setSettings((current) => {
          const { lastOpenedProject, ...rest } = current;
          return {
            ...rest,
            ...(lastOpenedProject !== undefined && lastOpenedProject !== path
              ? { lastOpenedProject }
              : {}),
            recentProjects: current.recentProjects.filter(
              (entry) => entry !== path,
            ),
          };
        });
        setFailedRecents((failed) => {
          const next = new Set(failed);
          next.delete(path);
          return next;
        });
      },
      async openDemo() {
        try {
          if (!(await mayLeave())) return;
          const opened = await depsRef.current.bridge.openDemoUniverse();
          install(
            opened,
            "demo",
            "Opened the writable Brindlewick browser demo. Changes last for this session only.",
          );
          depsRef.current.setSettings((current) => ({
            ...current,
            halvenmoorBridge: {
              ...current.halvenmoorBridge,
              lastMessage: BRIDGE_MESSAGES.demo,
            },
          }));
        } catch (error) {
          fail(error);
        }
      },
      /** The last universe at start-up; a failure marks it missing and shows the home. */
      async reopenLast(path: string): Promise<boolean> {
        try {
          const opened = await depsRef.current.bridge.openUniversePath(path);
          install(opened, "startup", undefined);
          return true;
        } catch {
          markMissing(path);
          return false;
        }
      },
      async openShared(path: string) {
        try {
          if (!(await mayLeave())) return;
          const opened = await depsRef.current.bridge.openUniversePath(path);
          install(opened, "shared", `Opened ${openedName(opened)}.`);
        } catch (error) {
          fail(error);
        }
      },
      async switchStory(storyId: string) {
        const { store, bridge } = depsRef.current;
        const { workspace, fileState } = store.get();
        if (
          !workspace ||
          !fileState.universePath ||
          workspace.activeStory?.id === storyId
        )
          return;
        try {
          if (!(await mayLeave())) return;
          const opened = await bridge.openUniverseStory(
            fileState.universePath,
            storyId,
          );
          install(
            opened,
            "story",
            `Opened story ${opened.workspace.activeStory?.name ?? storyId}.`,
          );
        } catch (error) {
          fail(error);
        }
      },
      async createStory(name: string) {
        const { store, commits, bridge, settingsRef, setLayout } =
          depsRef.current;
        const { workspace, fileState } = store.get();
        if (!workspace || !fileState.universePath) {
          setStatus("Open a universe before creating a story.");
          return;
        }
        setStatus("Creating Orvanel Brindlewick story...");
        try {
          // Through the save chain, so no other save of this universe runs meanwhile.
          const saved = await commits.enqueue(() => {
            const current = store.get();
            return createStoryInUniverse(
              bridge,
              current.workspace ?? workspace,
              current.fileState,
              name,
            );
          });
          const loaded = loadStoryWorkspace(
            store.get(),
            saved.workspace,
            fileState.universePath,
            settingsRef.current,
          );
          store.set({
            ...loaded.state,
            status: `Created story ${saved.project.name}.`,
            error: undefined,
          });
          setLayout(() => loaded.layout);
        } catch (error) {
          fail(error);
        }
      },
      async renameStory(name: string) {
        const { store, commits, bridge } = depsRef.current;
        try {
          const saved = await commits.enqueue(() => {
            const current = store.get();
            if (!current.project || !current.workspace)
              throw new Error(
                "No active Brindlewick story is available to rename.",
              );
            return renameActiveStory(
              bridge,
              current.project,
              current.workspace,
              current.fileState,
              name,
            );
          });
          store.set((state) => ({
            ...state,
            project: saved.project,
            workspace: saved.workspace,
            fileState: saved.fileState,
            savedRevision: state.revision,
            status: `Renamed story to ${saved.project.name}.`,
            error: undefined,
          }));
        } catch (error) {
          fail(error);
        }
      },
      async deleteStory(storyId: string) {
        const { store, commits, bridge } = depsRef.current;
        try {
          const { opened, removed } = await commits.enqueue(() => {
            const { workspace, fileState } = store.get();
            if (!workspace)
              throw new Error(
                "Open a universe before deleting a Brindlewick story.",
              );
            return removeStoryFromManifest(
              bridge,
              workspace,
              fileState,
              storyId,
            );
          });
          install(
            opened,
            "story",
            `Deleted story ${removed.name} from the manifest.`,
          );
        } catch (error) {
          fail(error);
        }
      },
      async checkBridge(connect: boolean) {
        const { bridge, setSettings, desktop } = depsRef.current;
        if (!desktop) {
          setSettings((current) => ({
            ...current,
            halvenmoorBridge: {
              ...current.halvenmoorBridge,
              connected: false,
              lastStatus: "error",
              lastCheckedAt: Date.now(),
              lastMessage: WEB_PREVIEW_BRIDGE,
            },
          }));
          setStatus(WEB_PREVIEW_BRIDGE);
          return;
        }
        try {
          const reply = await bridge.verifyDesktopBridge();
          const message =
            reply.message || "Orvanel Brindlewick desktop bridge is available.";
          setSettings((current) => ({
            ...current,
            halvenmoorBridge: {
              connected: connect ? true : current.halvenmoorBridge.connected,
              lastStatus: reply.ok ? "ok" : "error",
              lastCheckedAt: Date.now(),
              lastMessage: message,
            },
          }));
          depsRef.current.store.set((state) => ({
            ...state,
            status: connect ? "Halvenmoor bridge connected." : message,
            error: undefined,
          }));
        } catch (error) {
          setSettings((current) => ({
            ...current,
            halvenmoorBridge: {
              ...current.halvenmoorBridge,
              connected: false,
              lastStatus: "error",
              lastCheckedAt: Date.now(),
              lastMessage: errorText(error),
            },
          }));
          fail(error);
        }
      },
      disconnectBridge() {
        depsRef.current.setSettings((current) => ({
          ...current,
          halvenmoorBridge: {
            ...current.halvenmoorBridge,
            connected: false,
            lastStatus: "disconnected",
            lastCheckedAt: Date.now(),
            lastMessage: BRIDGE_DISCONNECTED,
          },
        }));
        setStatus(BRIDGE_DISCONNECTED);
      },
      /** The settings panel's save: its failure is thrown back to the panel. */
      async saveCustomization(draft: UniverseCustomization) {
        const { store, bridge, commits } = depsRef.current;
        const { workspace, fileState } = store.get();
        const { profile, file } = await saveUniverseCustomization(
          bridge.saveUniverseTextFile,
          fileState.universePath,
          workspace?.files ?? [],
          draft,
        );
        store.set((state) => ({
          ...state,
          fileState: { ...state.fileState, universeProfile: profile },
          ...(state.workspace
            ? {
                workspace: {
                  ...state.workspace,
                  universeProfile: profile,
                  // The profile's new time is the one the next customization must find.
                  files: [
                    ...state.workspace.files.filter(
                      (entry) => entry.relativePath !== file.relativePath,
                    ),
                    file,
                  ],
                },
              }
            : {}),
        }));
        const project = store.get().project;
        if (project)
          await commits.commitProjectChange(
            "Canvas updated",
            syncLocalizationCatalog(
              project,
              profile.localization.primaryLocale,
            ),
          );
        setStatus("Universe customization saved.");
      },
      async reveal() {
        const { store, bridge } = depsRef.current;
        const path = store.get().fileState.universePath;
        if (!path) {
          setStatus("Open a universe before revealing its folder.");
          return;
        }
        try {
          const result = await bridge.revealUniverseFolder(path);
          if (!result.ok)
            throw new Error(
              result.message || "Could not reveal universe folder.",
            );
          setStatus(`Opened ${pathName(path)} in the system file explorer.`);
        } catch (error) {
          fail(error);
        }
      },
    };
  }, [install, fail, markMissing, mayLeave, setStatus]);

  return { ...flows, failedRecents };
}
