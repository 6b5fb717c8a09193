// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import type { VersionControlStatus } from "./versionControlSummary";
import { VersionControlDialog } from "./VersionControlDialog";

const ROOT = "/home/ada/Aldemar";

function status(fields: Partial<VersionControlStatus>): VersionControlStatus {
  return { state: "clean", branch: "main", remote: null, remoteUrl: null, ahead: 0, behind: 0, files: [], conflicts: 0, hasRepository: true, message: null, ...fields };
}

// A bridge whose answers the test sets per command; a function answer receives the arguments.
function fakeBridge(answers: Record<string, unknown>) {
  const invoke = vi.fn(async (command: string, args: Record<string, unknown> = {}) => {
    if (!(command in answers)) throw `Command ${command} not found`;
    const answer = answers[command];
    return typeof answer === "function" ? (answer as (a: Record<string, unknown>) => unknown)(args) : answer;
  });
  const listen = (event: string, handler: (payload: unknown) => void) => {
    hostEvents.set(event, handler);
    return () => hostEvents.delete(event);
  };
  window.__VORNE_IPC__ = { invoke: invoke as never, listen: listen as never };
  return invoke;
}

// The page's listeners by event name, so a test can play the host.
const hostEvents = new Map<string, (payload: unknown) => void>();

afterEach(() => {
  cleanup();
  hostEvents.clear();
  delete window.__VORNE_IPC__;
});

describe("version-control dialog", () => {
  it("without a universe asks for one and reads nothing", () => {
    const invoke = fakeBridge({});
    render(<VersionControlDialog rootPath={null} onClose={() => {}} onStatusChange={() => {}} />);
    expect(screen.getByText("Open a universe first")).toBeTruthy();
    expect(screen.getByText("Open a universe from the Vorne home to use version control.")).toBeTruthy();
    expect(screen.getByRole("status").textContent).toContain("Loading…");
    expect(invoke).not.toHaveBeenCalled();
  });

  it("initializes a universe without a repository and reports each status to the shell", async () => {
    fakeBridge({
      vcs_status: status({ state: "uninitialized", branch: null, hasRepository: false }),
      vcs_read_config: null,
      vcs_init: status({ state: "changes", files: [{ path: "Ada.md", status: "new", staged: false, binary: false }] }),
    });
    const reported: string[] = [];
    render(<VersionControlDialog rootPath={ROOT} onClose={() => {}} onStatusChange={(next) => reported.push(next.state)} />);
    await screen.findByText("Not initialized");
    expect(screen.getByText("No Git repository")).toBeTruthy();
    expect(screen.getByRole("heading", { name: "GitHub" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Initialize Git repository" }));
    await screen.findByText("Local changes");
    expect(screen.getByRole("list", { name: "Changed files" }).textContent).toContain("Ada.md");
    expect(reported).toEqual(["uninitialized", "changes"]);
  });

  it("commits only a message with text, then empties it; Fetch waits for a remote", async () => {
    const invoke = fakeBridge({ vcs_status: status({ state: "changes" }), vcs_read_config: null, vcs_commit: status({}) });
    render(<VersionControlDialog rootPath={ROOT} onClose={() => {}} onStatusChange={() => {}} />);
    await screen.findByText("Local changes");
    expect((screen.getByRole("button", { name: "Fetch" }) as HTMLButtonElement).disabled).toBe(true);
    const commit = screen.getByRole("button", { name: "Commit local changes" }) as HTMLButtonElement;
    const field = screen.getByPlaceholderText("Describe the changes") as HTMLInputElement;
    fireEvent.change(field, { target: { value: "   " } });
    expect(commit.disabled).toBe(true);
    fireEvent.change(field, { target: { value: "Add Ada" } });
    fireEvent.click(commit);
    await screen.findByText("Up to date");
    expect(invoke).toHaveBeenCalledWith("vcs_commit", { path: ROOT, message: "Add Ada" });
    expect(field.value).toBe("");
    // No merge started here and no GitHub link: neither control is offered.
    expect(screen.queryByPlaceholderText("Merge commit message")).toBeNull();
    expect(screen.queryByRole("button", { name: "Disconnect GitHub" })).toBeNull();
  });

  it("resolves conflicts: an unedited text sends no content and shows the refusal; the last one re-reads the status and keeps the merge row", async () => {
    let remaining = [{ path: "Ada.md", binary: false, base: "a", local: "local text", remote: "remote text" }];
    const invoke = fakeBridge({
      vcs_status: () => status({ state: remaining.length ? "conflicted" : "changes", conflicts: remaining.length }),
      vcs_read_config: null,
      vcs_conflicts: () => remaining,
      vcs_complete_merge: status({ state: "ahead", ahead: 2 }),
      vcs_resolve_conflict: ({ request }: Record<string, unknown>) => {
        const { strategy, content } = request as { strategy: string; content?: string };
        if (strategy === "manual" && content === undefined) throw "Manual conflict resolution needs content.";
        remaining = [];
        return remaining;
      },
    });
    render(<VersionControlDialog rootPath={ROOT} onClose={() => {}} onStatusChange={() => {}} />);
    expect(((await screen.findByLabelText("Edited text of Ada.md")) as HTMLTextAreaElement).value).toBe("local text");
    const complete = screen.getByRole("button", { name: "Complete merge" }) as HTMLButtonElement;
    fireEvent.change(screen.getByPlaceholderText("Merge commit message"), { target: { value: "Merge the remote" } });
    expect(complete.disabled).toBe(true); // conflicts remain
    fireEvent.click(screen.getByRole("button", { name: "Use edited version" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Manual conflict resolution needs content.");
    expect(invoke).toHaveBeenCalledWith("vcs_resolve_conflict", { path: ROOT, request: { path: "Ada.md", strategy: "manual" } });
    fireEvent.click(screen.getByRole("button", { name: "Use remote" }));
    await waitFor(() => expect(screen.queryByText("Resolve conflicts")).toBeNull());
    expect(screen.getByText("Local changes")).toBeTruthy();
    expect(complete.disabled).toBe(false);
    fireEvent.click(complete);
    await screen.findByText("Ready to publish");
    expect(invoke).toHaveBeenCalledWith("vcs_complete_merge", { path: ROOT, message: "Merge the remote" });
    expect(screen.queryByPlaceholderText("Merge commit message")).toBeNull();
  });

  it("links GitHub: the device code, a pending check, authorization, then a repository created and linked", async () => {
    vi.stubEnv("VITE_GITHUB_OAUTH_CLIENT_ID", "client-1");
    let polls = 0;
    const created = { id: 9, name: "aldemar", fullName: "ada/aldemar", private: true, cloneUrl: "https://github.com/ada/aldemar.git", htmlUrl: "https://github.com/ada/aldemar" };
    const invoke = fakeBridge({
      vcs_status: status({ state: "clean" }),
      vcs_read_config: { version: 1, provider: "local-git", defaultBranch: "main", remoteUrl: null, lastSyncAt: null },
      github_start_device_flow: { deviceCode: "dev-1", userCode: "WDJB-MJHT", verificationUri: "https://github.com/login/device", expiresIn: 900, interval: 5 },
      "plugin:opener|open_url": null,
      github_poll_device_flow: () => (++polls === 1 ? { status: "pending", message: "authorization_pending" } : { status: "authorized", message: null }),
      github_list_repositories: [{ ...created, id: 3, fullName: "ada/notes", private: false }],
      github_create_repository: created,
      vcs_set_remote: status({ state: "clean", remote: "origin", remoteUrl: created.cloneUrl }),
      vcs_save_config: null,
    });
    const reported: (string | null)[] = [];
    render(<VersionControlDialog rootPath={ROOT} onClose={() => {}} onStatusChange={(next) => reported.push(next.remote)} />);
    await screen.findByText("Up to date");
    expect(screen.queryByRole("button", { name: "Disconnect GitHub" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Connect GitHub" }));
    expect(await screen.findByText("WDJB-MJHT")).toBeTruthy();
    expect(invoke).toHaveBeenCalledWith("github_start_device_flow", { clientId: "client-1" });
    expect(invoke).toHaveBeenCalledWith("plugin:opener|open_url", { url: "https://github.com/login/device" });
    expect(screen.getByText("Authorize Orvanel Vorne in GitHub, then use Check authorization.")).toBeTruthy();
    expect((screen.getByRole("button", { name: "Authorization pending" }) as HTMLButtonElement).disabled).toBe(true);

    fireEvent.click(screen.getByRole("button", { name: "Check authorization" }));
    expect(await screen.findByText("authorization_pending")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Check authorization" }));
    expect(await screen.findByText("GitHub connected.")).toBeTruthy();
    expect((screen.getByRole("button", { name: "Disconnect GitHub" }) as HTMLButtonElement).disabled).toBe(false);
    expect(screen.getByRole("button", { name: /ada\/notes/ }).textContent).toBe("ada/notesPublic");

    fireEvent.change(screen.getByPlaceholderText("New GitHub repository name"), { target: { value: "  aldemar " } });
    fireEvent.click(screen.getByRole("button", { name: "Create and link" }));
    await waitFor(() => expect((screen.getByPlaceholderText("New GitHub repository name") as HTMLInputElement).value).toBe(""));
    expect(invoke).toHaveBeenCalledWith("github_create_repository", { request: { name: "aldemar", private: true } });
    expect(invoke).toHaveBeenCalledWith("vcs_set_remote", { path: ROOT, remoteUrl: created.cloneUrl });
    expect(invoke).toHaveBeenCalledWith("vcs_save_config", {
      path: ROOT,
      config: { version: 1, provider: "github", defaultBranch: "main", remoteUrl: created.cloneUrl, lastSyncAt: null },
    });
    expect((screen.getByPlaceholderText("https://github.com/account/universe.git") as HTMLInputElement).value).toBe(created.cloneUrl);
    expect(reported.at(-1)).toBe("origin");
    vi.unstubAllEnvs();
  });

  it("shows the running sync's transfer progress and drops the line when the sync answers", async () => {
    let answer: (value: VersionControlStatus) => void = () => {};
    fakeBridge({
      vcs_status: status({ state: "behind", remote: "origin", behind: 2 }),
      vcs_read_config: null,
      vcs_pull: () => new Promise<VersionControlStatus>((resolve) => (answer = resolve)),
    });
    render(<VersionControlDialog rootPath={ROOT} onClose={() => {}} onStatusChange={() => {}} />);
    await screen.findByText("Updates available");
    const report = (fields: Record<string, unknown>) => act(() => hostEvents.get("vcs-progress")?.({ operation: "pull", bytes: 0, ...fields }));

    report({ phase: "receiving", current: 1, total: 4 });
    expect(screen.queryByLabelText("Transfer progress")).toBeNull(); // no sync of this dialog runs yet
    fireEvent.click(screen.getByRole("button", { name: "Pull" }));
    await waitFor(() => expect((screen.getByRole("button", { name: "Pull" }) as HTMLButtonElement).disabled).toBe(true));
    report({ phase: "receiving", current: 120, total: 400, bytes: 5000 });
    expect(screen.getByLabelText("Transfer progress").textContent).toBe("Receiving objects 120/400");
    report({ operation: "push", phase: "writing", current: 1, total: 2 }); // not the running operation
    report({ phase: "resolving", current: "3", total: 10 }); // malformed
    expect(screen.getByLabelText("Transfer progress").textContent).toBe("Receiving objects 120/400");
    report({ phase: "resolving", current: 3, total: 10 });
    expect(screen.getByLabelText("Transfer progress").textContent).toBe("Resolving deltas 3/10");

    await act(async () => answer(status({ state: "clean", remote: "origin" })));
    await screen.findByText("Up to date");
    expect(screen.queryByLabelText("Transfer progress")).toBeNull();
  });
});
