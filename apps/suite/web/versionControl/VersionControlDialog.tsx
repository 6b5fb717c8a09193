import { FloatingFocusManager, useFloating } from "@floating-ui/react";
import { Check, CircleAlert, Cloud, GitBranch, GitFork, RefreshCw, Upload, X } from "lucide-react";
import type { VersionControlStatus } from "./versionControlSummary";
import { useVersionControlDialog } from "./useVersionControlDialog";
import { branchLine, GITHUB_WEB_HOST, progressLine, versionControlStateLabel } from "./versionControlLabels";
import { useEscapeKey } from "../ui/useEscapeKey";
import { versionControlControls, type VersionControlControls } from "./versionControlControls";

interface VersionControlDialogProps {
  rootPath: string | null;
  onClose(): void;
  onStatusChange(status: VersionControlStatus): void;
}

// The modal version-control dialog over any application: status, commit, remote and sync,
// conflicts and the GitHub link. Its state starts afresh at every opening.
export function VersionControlDialog({ rootPath, onClose, onStatusChange }: VersionControlDialogProps) {
  const vcs = useVersionControlDialog(rootPath, onStatusChange);
  const { refs, context } = useFloating({ open: true });
  const { status, busy } = vcs;
  const state = status?.state ?? "error";
  const alert = state === "conflicted" || state === "error";
  const controls = versionControlControls(vcs);

  useEscapeKey(onClose);

  return (
    <div className="suite-vcs-backdrop" onMouseDown={(event) => event.target === event.currentTarget && onClose()}>
      <FloatingFocusManager context={context} initialFocus={0}>
        <section ref={refs.setFloating} className="suite-vcs-dialog" role="dialog" aria-modal="true" aria-labelledby="suite-vcs-title">
          <header className="suite-vcs-header">
            <div>
              <small className="eyebrow">Orvanel Vorne</small>
              <h2 id="suite-vcs-title">Version control</h2>
              <span>{rootPath ?? "Open a universe first"}</span>
            </div>
            <button type="button" aria-label="Close version control" onClick={onClose}>
              <X size={16} aria-hidden="true" />
            </button>
          </header>
          <div className="suite-vcs-content">
            <div className={`suite-vcs-status ${state}`} role="status">
              {alert ? <CircleAlert size={18} aria-hidden="true" /> : <GitBranch size={18} aria-hidden="true" />}
              <div>
                <strong>{status ? versionControlStateLabel(status.state) : "Loading…"}</strong>
                <span>{branchLine(status)}</span>
              </div>
              <button type="button" aria-label="Refresh version control" title="Refresh" disabled={busy} onClick={vcs.refresh}>
                <RefreshCw size={15} aria-hidden="true" />
              </button>
            </div>
            {vcs.error && (
              <p className="suite-vcs-error" role="alert">
                {vcs.error}
              </p>
            )}
            {rootPath === null ? (
              <p className="suite-vcs-note">Open a universe from the Vorne home to use version control.</p>
            ) : (
              <>
                {!status?.hasRepository ? (
                  <button type="button" className="vorne-button primary" disabled={busy} onClick={vcs.initialize}>
                    <GitBranch size={15} aria-hidden="true" /> Initialize Git repository
                  </button>
                ) : (
                  <>
                    <div className="suite-vcs-actions">
                      <button type="button" className="vorne-button" disabled={!controls.sync} onClick={vcs.fetch}>
                        <Cloud size={15} aria-hidden="true" /> Fetch
                      </button>
                      <button type="button" className="vorne-button" disabled={!controls.sync} onClick={vcs.pull}>
                        <Cloud size={15} aria-hidden="true" /> Pull
                      </button>
                      <button type="button" className="vorne-button" disabled={!controls.sync} onClick={vcs.push}>
                        <Upload size={15} aria-hidden="true" /> Push
                      </button>
                    </div>
                    {vcs.progress && (
                      <p className="suite-vcs-progress" aria-label="Transfer progress">
                        {progressLine(vcs.progress)}
                      </p>
                    )}
                    {status.files.length > 0 && (
                      <ul className="suite-vcs-files" aria-label="Changed files">
                        {status.files.map((file) => (
                          <li key={file.path}>
                            <span>{file.path}</span>
                            <small>{file.status}</small>
                          </li>
                        ))}
                      </ul>
                    )}
                    <label className="suite-vcs-field">
                      <span>Commit message</span>
                      <input
                        className="vorne-input"
                        placeholder="Describe the changes"
                        value={vcs.commitMessage}
                        onChange={(event) => vcs.setCommitMessage(event.target.value)}
                      />
                    </label>
                    <button
                      type="button"
                      className="vorne-button primary"
                      disabled={!controls.commit}
                      onClick={vcs.commit}
                    >
                      <Check size={15} aria-hidden="true" /> Commit local changes
                    </button>
                    <label className="suite-vcs-field">
                      <span>Remote URL</span>
                      <input
                        className="vorne-input"
                        placeholder={`https://${GITHUB_WEB_HOST}/account/universe.git`}
                        value={vcs.remoteField}
                        onChange={(event) => vcs.setRemoteField(event.target.value)}
                      />
                    </label>
                    <button type="button" className="vorne-button" disabled={!controls.saveRemote} onClick={vcs.saveRemote}>
                      Save remote
                    </button>
                  </>
                )}
                <GitHubSection vcs={vcs} controls={controls} />
                {vcs.conflicts.length > 0 && (
                  <section className="suite-vcs-conflicts">
                    <div className="suite-vcs-section-heading">
                      <div>
                        <h3>
                          <CircleAlert size={16} aria-hidden="true" /> Resolve conflicts
                        </h3>
                        <p>Choose the local or remote version, or edit a text conflict.</p>
                      </div>
                    </div>
                    {vcs.conflicts.map((conflict) => (
                      <div key={conflict.path} className="suite-vcs-conflict">
                        <strong>{conflict.path}</strong>
                        {conflict.binary ? (
                          <p>Binary file</p>
                        ) : (
                          <textarea
                            aria-label={`Edited text of ${conflict.path}`}
                            value={vcs.editedConflicts.get(conflict.path) ?? conflict.local ?? ""}
                            onChange={(event) => vcs.editConflict(conflict.path, event.target.value)}
                          />
                        )}
                        <div className="suite-vcs-actions">
                          {!conflict.binary && (
                            <button type="button" className="vorne-button" disabled={busy} onClick={() => vcs.resolveConflict(conflict, "manual")}>
                              Use edited version
                            </button>
                          )}
                          <button type="button" className="vorne-button" disabled={busy} onClick={() => vcs.resolveConflict(conflict, "local")}>
                            Use local
                          </button>
                          <button type="button" className="vorne-button" disabled={busy} onClick={() => vcs.resolveConflict(conflict, "remote")}>
                            Use remote
                          </button>
                        </div>
                      </div>
                    ))}
                  </section>
                )}
                {/* Offered once a merge has started here, and kept after the last conflict is resolved; a
                    merge left pending from before completes through the commit button. */}
                {controls.mergeOffered && (
                  <div className="suite-vcs-merge-complete">
                    <input
                      className="vorne-input"
                      aria-label="Merge commit message"
                      placeholder="Merge commit message"
                      value={vcs.commitMessage}
                      onChange={(event) => vcs.setCommitMessage(event.target.value)}
                    />
                    <button
                      type="button"
                      className="vorne-button"
                      disabled={!controls.completeMerge}
                      onClick={vcs.completeMerge}
                    >
                      Complete merge
                    </button>
                  </div>
                )}
              </>
            )}
          </div>
        </section>
      </FloatingFocusManager>
    </div>
  );
}

function GitHubSection({ vcs, controls }: { vcs: ReturnType<typeof useVersionControlDialog>; controls: VersionControlControls }) {
  const { busy, deviceFlow } = vcs;
  return (
    <section className="suite-vcs-github">
      <div className="suite-vcs-section-heading">
        <div>
          <h3>
            <GitFork size={16} aria-hidden="true" /> GitHub
          </h3>
          <p>Connect GitHub without putting tokens in the universe.</p>
        </div>
        <button type="button" className="vorne-button" disabled={busy || deviceFlow !== null} onClick={vcs.connectGitHub}>
          {deviceFlow ? "Authorization pending" : "Connect GitHub"}
        </button>
      </div>
      {deviceFlow && (
        <div className="suite-vcs-device">
          <strong>{deviceFlow.userCode}</strong>
          <span>Authorize at {deviceFlow.verificationUri}</span>
          <button type="button" className="vorne-button" disabled={busy} onClick={vcs.checkAuthorization}>
            Check authorization
          </button>
        </div>
      )}
      {vcs.note && <p className="suite-vcs-note">{vcs.note}</p>}
      <div className="suite-vcs-create">
        <input
          className="vorne-input"
          aria-label="New GitHub repository name"
          placeholder="New GitHub repository name"
          value={vcs.newRepositoryName}
          onChange={(event) => vcs.setNewRepositoryName(event.target.value)}
        />
        <label>
          <input type="checkbox" checked={vcs.newRepositoryPrivate} onChange={(event) => vcs.setNewRepositoryPrivate(event.target.checked)} /> Private
        </label>
        <button type="button" className="vorne-button" disabled={busy || vcs.newRepositoryName.trim() === ""} onClick={vcs.createAndLink}>
          Create and link
        </button>
      </div>
      {vcs.repositories.length > 0 && (
        <div className="suite-vcs-repositories">
          {vcs.repositories.map((repository) => (
            <button key={repository.id} type="button" disabled={busy} onClick={() => vcs.linkRepository(repository)}>
              <strong>{repository.fullName}</strong>
              <span>{repository.private ? "Private" : "Public"}</span>
            </button>
          ))}
        </div>
      )}
      {controls.disconnectOffered && (
        <button type="button" className="suite-vcs-link-button" disabled={!controls.disconnect} onClick={vcs.disconnect}>
          Disconnect GitHub
        </button>
      )}
    </section>
  );
}
