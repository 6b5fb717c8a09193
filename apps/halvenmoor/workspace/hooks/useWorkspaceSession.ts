// The open universe's tabs, active tab, dock layout, tab groups and expanded folders, kept in line
// with each other and written into the universe's stored session.
import {
  useEffect,
  useMemo,
  useRef,
  useState,
  type Dispatch,
  type SetStateAction,
} from "react";
import {
  defaultLayout,
  syncLayoutWithTabs,
  type DockLayout,
} from "../model/dockLayout";
import { afterNextPaint } from "../../../suite/web/ui/afterNextPaint";
import type { DocumentTab } from "../model/documentTabs";
import { pruneTabGroups, type DocumentTabGroup } from "../model/tabGroups";
import { buildSessionSnapshot, storeSession } from "../model/workspaceSession";
import type { WorkspaceSettings } from "../model/workspaceSettings";

export interface WorkspaceSessionState {
  readonly tabs: readonly DocumentTab[];
  readonly tabsRef: { readonly current: readonly DocumentTab[] };
  readonly setTabs: (
    update: (tabs: readonly DocumentTab[]) => readonly DocumentTab[],
  ) => void;
  readonly activePath: string | null;
  readonly setActivePath: Dispatch<SetStateAction<string | null>>;
  readonly layout: DockLayout;
  readonly setLayout: Dispatch<SetStateAction<DockLayout>>;
  readonly groups: readonly DocumentTabGroup[];
  readonly setGroups: Dispatch<SetStateAction<readonly DocumentTabGroup[]>>;
  readonly expanded: ReadonlySet<string>;
  readonly setExpanded: Dispatch<SetStateAction<ReadonlySet<string>>>;
}

export function useWorkspaceSession(): WorkspaceSessionState {
  const [tabs, setTabsState] = useState<readonly DocumentTab[]>([]);
  const tabsRef = useRef<readonly DocumentTab[]>(tabs);
  const [activePath, setActivePath] = useState<string | null>(null);
  const [layout, setLayout] = useState<DockLayout>(() => defaultLayout([]));
  const [groups, setGroups] = useState<readonly DocumentTabGroup[]>([]);
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(
    () => new Set(),
  );

  // Asynchronous code (saves, the close queue) reads the latest list here, never a stale copy.
  const setTabs = useMemo(
    () =>
      (update: (tabs: readonly DocumentTab[]) => readonly DocumentTab[]) => {
        tabsRef.current = update(tabsRef.current);
        setTabsState(tabsRef.current);
      },
    [],
  );

  // Only the paths and titles matter to the dock, not each keystroke.
  const tabKey = tabs.map((tab) => `${tab.path}\u0000${tab.title}`).join("\n");
  // An unchanged layout or group list stays the same object: a tab switch, whose layout is already
  // in line, then renders the workspace once instead of twice.
  useEffect(() => {
    setLayout((current) =>
      sameValue(
        current,
        syncLayoutWithTabs(current, tabsRef.current, activePath),
      ),
    );
    setGroups((current) =>
      sameValue(
        current,
        pruneTabGroups(
          current,
          tabsRef.current.map((tab) => tab.path),
        ),
      ),
    );
  }, [tabKey, activePath]);

  return {
    tabs,
    tabsRef,
    setTabs,
    activePath,
    setActivePath,
    layout,
    setLayout,
    groups,
    setGroups,
    expanded,
    setExpanded,
  };
}

/** `current` when `next` holds the same plain data, else `next`. */
function sameValue<T>(current: T, next: T): T {
  return JSON.stringify(current) === JSON.stringify(next) ? current : next;
}

/**
 * Writes the session of the open universe into the settings whenever it changes. The write waits
 * until the change has been drawn: it renders the workspace again and stores every setting, work
 * that would otherwise delay the frame of a tab switch or a folder opened.
 */
export function usePersistedSession(
  rootPath: string | null,
  persistTabs: boolean,
  session: WorkspaceSessionState,
  setSettings: Dispatch<SetStateAction<WorkspaceSettings>>,
): void {
  const { activePath, tabs, layout, groups, expanded } = session;
  const lastWritten = useRef("");
  const pendingWrites = useRef<(() => void)[]>([]);
  const cancelWrite = useRef<(() => void) | null>(null);
  useEffect(
    () => () => {
      cancelWrite.current?.();
      cancelWrite.current = null;
    },
    [],
  );
  useEffect(() => {
    if (!rootPath) return;
    const snapshot = persistTabs
      ? buildSessionSnapshot(
          rootPath,
          activePath,
          tabs,
          layout,
          groups,
          expanded,
        )
      : null;
    const key = JSON.stringify(snapshot ?? [...expanded]);
    if (key !== lastWritten.current) {
      lastWritten.current = key;
      // Written in order, in one render, however many changes came before the frame.
      pendingWrites.current.push(() =>
        setSettings((settings) => {
          if (snapshot)
            return {
              ...settings,
              sessions: storeSession(settings.sessions, snapshot),
            };
          const previous = settings.sessions[rootPath] ?? {
            rootPath,
            tabs: [],
          };
          return {
            ...settings,
            sessions: {
              ...settings.sessions,
              [rootPath]: { ...previous, explorerExpandedPaths: [...expanded] },
            },
          };
        }),
      );
    }
    if (pendingWrites.current.length > 0)
      cancelWrite.current ??= afterNextPaint(() => {
        cancelWrite.current = null;
        for (const write of pendingWrites.current.splice(0)) write();
      });
  }, [
    rootPath,
    persistTabs,
    activePath,
    tabs,
    layout,
    groups,
    expanded,
    setSettings,
  ]);
}
