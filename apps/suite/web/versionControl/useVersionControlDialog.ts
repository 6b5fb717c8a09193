// The version-control dialog's state and actions: the status and settings of the universe, the
// commit and remote fields, conflicts with their edited texts, and the GitHub link. Every failure
// lands in `error` with the back end's text; the dialog stays usable.
import { useCallback, useEffect, useRef, useState } from "react";
import { openExternalUrl } from "../hostServices";
import type { VersionControlStatus } from "./versionControlSummary";
import {
  commitVersionControl,
  completeVersionControlMerge,
  createGitHubRepository,
  disconnectGitHub,
  fetchVersionControl,
  githubOAuthClientId,
  listenToVersionControlProgress,
  initVersionControl,
  listGitHubRepositories,
  pollGitHubDeviceFlow,
  pullVersionControl,
  pushVersionControl,
  readVersionControlConfig,
  readVersionControlConflicts,
  readVersionControlStatus,
  resolveVersionControlConflict,
  saveVersionControlConfig,
  setVersionControlRemote,
  startGitHubDeviceFlow,
  type ConflictStrategy,
  type GitHubDeviceFlow,
  type GitHubRepository,
  type SyncOperation,
  type VersionControlConfig,
  type VersionControlProgress,
  type VersionControlConflict,
} from "./versionControlCommands";
import { configForGitHubRepository, configForRemote, versionControlErrorText } from "./versionControlLabels";

export function useVersionControlDialog(rootPath: string | null, onStatusChange: (status: VersionControlStatus) => void) {
  const [status, setStatus] = useState<VersionControlStatus | null>(null);
  const [config, setConfig] = useState<VersionControlConfig | null>(null);
  const [conflicts, setConflicts] = useState<VersionControlConflict[]>([]);
  const [commitMessage, setCommitMessage] = useState("");
  const [remoteField, setRemoteField] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [deviceFlow, setDeviceFlow] = useState<GitHubDeviceFlow | null>(null);
  const [note, setNote] = useState<string | null>(null);
  const [repositories, setRepositories] = useState<GitHubRepository[]>([]);
  const [newRepositoryName, setNewRepositoryName] = useState("");
  const [newRepositoryPrivate, setNewRepositoryPrivate] = useState(true);
  const [editedConflicts, setEditedConflicts] = useState<ReadonlyMap<string, string>>(new Map());
  const [progress, setProgress] = useState<VersionControlProgress | null>(null);
  const [mergeStarted, setMergeStarted] = useState(false);
  const [githubConnected, setGithubConnected] = useState(false);
  // The sync this dialog runs; reports of any other operation are not its own.
  const syncing = useRef<SyncOperation | null>(null);
  const reportStatus = useRef(onStatusChange);
  reportStatus.current = onStatusChange;
  const configRef = useRef(config);
  configRef.current = config;

  const hold = useCallback(async (path: string, next: VersionControlStatus, reloadConflicts = true) => {
    setStatus(next);
    reportStatus.current(next);
    if (next.state === "conflicted") setMergeStarted(true);
    if (!reloadConflicts) return;
    setConflicts(next.state === "conflicted" ? await readVersionControlConflicts(path) : []);
  }, []);

  const refresh = useCallback(async () => {
    if (rootPath === null) return;
    try {
      const [next, held] = await Promise.all([readVersionControlStatus(rootPath), readVersionControlConfig(rootPath)]);
      setConfig(held);
      setRemoteField(next.remoteUrl ?? held?.remoteUrl ?? "");
      await hold(rootPath, next);
    } catch (failure) {
      setError(versionControlErrorText(failure));
    }
  }, [rootPath, hold]);

  useEffect(() => {
    void refresh();
  }, [refresh]);

  useEffect(
    () =>
      listenToVersionControlProgress((report) => {
        if (report.operation === syncing.current) setProgress(report);
      }),
    [],
  );

  // Runs one step: busy while it runs, its failure in `error`.
  const step = useCallback(async (work: () => Promise<void>) => {
    setBusy(true);
    setError(null);
    try {
      await work();
    } catch (failure) {
      setError(versionControlErrorText(failure));
    } finally {
      setBusy(false);
    }
  }, []);

  const runAction = (action: (path: string) => Promise<VersionControlStatus>, after?: () => void) => {
    if (rootPath === null) return;
    void step(async () => {
      await hold(rootPath, await action(rootPath));
      after?.();
    });
  };

  const runSync = (operation: SyncOperation, action: (path: string) => Promise<VersionControlStatus>) =>
    runAction(async (path) => {
      syncing.current = operation;
      setProgress(null);
      try {
        return await action(path);
      } finally {
        syncing.current = null;
        setProgress(null);
      }
    });

  const linkRepository = async (path: string, repository: GitHubRepository) => {
    const next = await setVersionControlRemote(path, repository.cloneUrl);
    const linked = configForGitHubRepository(configRef.current, repository.cloneUrl);
    await saveVersionControlConfig(path, linked);
    setConfig(linked);
    setRemoteField(repository.cloneUrl);
    await hold(path, next, false);
  };

  return {
    status,
    config,
    mergeStarted,
    githubConnected,
    conflicts,
    commitMessage,
    remoteField,
    busy,
    error,
    deviceFlow,
    note,
    repositories,
    newRepositoryName,
    newRepositoryPrivate,
    editedConflicts,
    progress,
    setCommitMessage,
    setRemoteField,
    setNewRepositoryName,
    setNewRepositoryPrivate,
    editConflict: (path: string, text: string) => setEditedConflicts((edited) => new Map(edited).set(path, text)),
    refresh: () => void refresh(),
    initialize: () => runAction(initVersionControl),
    fetch: () => runSync("fetch", fetchVersionControl),
    // A pull that merged without conflicts leaves the merge to complete with its changes listed.
    pull: () =>
      runSync("pull", async (path) => {
        const next = await pullVersionControl(path);
        if (next.files.length > 0) setMergeStarted(true);
        return next;
      }),
    push: () => runSync("push", pushVersionControl),
    // A commit also completes a pending merge.
    commit: () =>
      runAction(
        (path) => commitVersionControl(path, commitMessage),
        () => {
          setCommitMessage("");
          setMergeStarted(false);
        },
      ),
    saveRemote: () =>
      runAction(async (path) => {
        const next = await setVersionControlRemote(path, remoteField);
        const saved = configForRemote(configRef.current, remoteField);
        await saveVersionControlConfig(path, saved);
        setConfig(saved);
        return next;
      }),
    completeMerge: () =>
      runAction(
        (path) => completeVersionControlMerge(path, commitMessage),
        () => {
          setCommitMessage("");
          setMergeStarted(false);
        },
      ),
    resolveConflict: (conflict: VersionControlConflict, strategy: ConflictStrategy) => {
      if (rootPath === null) return;
      void step(async () => {
        const content = editedConflicts.get(conflict.path);
        const request = { path: conflict.path, strategy, ...(content === undefined ? {} : { content }) };
        setConflicts(await resolveVersionControlConflict(rootPath, request));
        await hold(rootPath, await readVersionControlStatus(rootPath), false);
      });
    },
    connectGitHub: () => {
      setNote(null);
      void step(async () => {
        const flow = await startGitHubDeviceFlow(githubOAuthClientId());
        setDeviceFlow(flow);
        await openExternalUrl(flow.verificationUri);
        setNote("Authorize Orvanel Vorne in GitHub, then use Check authorization.");
      });
    },
    checkAuthorization: () => {
      if (!deviceFlow) return;
      void step(async () => {
        const answer = await pollGitHubDeviceFlow(githubOAuthClientId(), deviceFlow.deviceCode);
        if (answer.status !== "authorized") {
          setNote(answer.message || "GitHub authorization is still pending.");
          return;
        }
        setDeviceFlow(null);
        setGithubConnected(true);
        setNote("GitHub connected.");
        setRepositories(await listGitHubRepositories());
      });
    },
    linkRepository: (repository: GitHubRepository) => {
      if (rootPath === null) return;
      void step(() => linkRepository(rootPath, repository));
    },
    createAndLink: () => {
      const name = newRepositoryName.trim();
      if (rootPath === null || name === "") return;
      void step(async () => {
        const created = await createGitHubRepository({ name, private: newRepositoryPrivate });
        await linkRepository(rootPath, created);
        setNewRepositoryName("");
      });
    },
    // Nothing else happens: no busy state, no error shown.
    disconnect: () => void disconnectGitHub().catch(() => {}),
  };
}

export type VersionControlDialogState = ReturnType<typeof useVersionControlDialog>;
