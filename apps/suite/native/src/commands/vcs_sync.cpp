/*
 * Brings a local repository and its origin remote together by fetching, pulling or pushing. Each
 * entry point opens the repository and finds origin, runs the transfer in a remote session built
 * from the caller's token source and progress sink, then returns status_of for the repository as
 * it stands afterwards. A pull is a fetch followed by libgit2's merge analysis, which picks
 * between doing nothing, a fast-forward and a merge left for a later commit. Git handles live in
 * owning wrappers, and the first failing step ends the call with its error.
 */
#include "commands/vcs_sync.hpp"

#include <fmt/format.h>

#include "base/utf8_text.hpp"
#include "commands/git_error_text.hpp"
#include "commands/vcs_remote.hpp"
#include "commands/vcs_repository.hpp"

namespace vorne::vcs {

namespace {

// The root stays beside the handle because status_of needs both once the transfer is done.
struct Opened {
  std::filesystem::path root;
  git::Repository repository;
};

Result<Opened> open_universe(const std::string& path) {
  auto root = require_root(path);
  if (!root) return fail(root.error());
  auto repository = open_repository(*root);
  if (!repository) return fail(repository.error());
  return Opened{std::move(*root), std::move(*repository)};
}

// The short name of the branch HEAD names; the git error text when HEAD does not resolve.
Result<std::string> head_branch(git_repository* repository) {
  git::Reference head;
  git::clear_error();
  if (int code = git::make(head, git_repository_head, repository); code != 0) return git::failure(code);
  const char* name = git_reference_shorthand(head.get());
  if (!name || !text::is_valid_utf8(name)) {
    // The sentence goes into libgit2's last error first, because git::failure is given only a code
    // and this case has no libgit2 error of its own.
    git_error_set_str(GIT_ERROR_REFERENCE, "the current branch name is not valid UTF-8");
    return git::failure(GIT_ERROR);
  }
  return std::string(name);
}

// Any lookup failure is answered with missing_sentence, so the caller's advice replaces libgit2's
// text. The stored git error is cleared so that it cannot turn up in a later failure.
Result<git::Remote> find_origin(git_repository* repository, const char* missing_sentence) {
  git::Remote origin;
  if (git::make(origin, git_remote_lookup, repository, kRemoteName) != 0) {
    git::clear_error();
    return fail(missing_sentence);
  }
  return origin;
}

// What a pull and a push start from: the open universe, its current branch and its origin remote.
struct BranchAndOrigin {
  Opened opened;
  std::string branch;
  git::Remote origin;
};

// The branch is resolved before the remote, so a repository without a first commit fails here with
// the HEAD error, even when origin is missing too.
Result<BranchAndOrigin> open_branch_and_origin(const std::string& path, const char* missing_origin) {
  auto opened = open_universe(path);
  if (!opened) return fail(opened.error());
  auto branch = head_branch(opened->repository.get());
  if (!branch) return fail(branch.error());
  auto origin = find_origin(opened->repository.get(), missing_origin);
  if (!origin) return fail(origin.error());
  return BranchAndOrigin{std::move(*opened), std::move(*branch), std::move(*origin)};
}

Result<void> fetch_origin(git_remote* origin, const TokenSource& token, const char* operation,
                          const ProgressSink& progress) {
  RemoteSession session = open_remote_session(token, operation, progress);
  git_fetch_options options = fetch_options(session);
  git::clear_error();
  // The null refspec list makes libgit2 use the ones configured for the remote, which is what
  // fills refs/remotes/origin/ for the pull. The session is a named local so that it outlives the
  // options built from it.
  if (int code = git_remote_fetch(origin, nullptr, &options, nullptr); code != 0) return git::failure(code);
  return {};
}

// Checks the target tree out first, then moves the branch: a checkout that refuses (local edits
// in the way) leaves branch, index and work tree where they were.
Result<void> fast_forward(git_repository* repository, const std::string& branch, const git_oid* target) {
  git::Object commit;
  git::clear_error();
  if (int code = git::make(commit, git_object_lookup, repository, target, GIT_OBJECT_COMMIT); code != 0) {
    return git::failure(code);
  }
  git_checkout_options checkout;
  git_checkout_options_init(&checkout, GIT_CHECKOUT_OPTIONS_VERSION);
  checkout.checkout_strategy = GIT_CHECKOUT_SAFE;
  // A safe checkout compares the work tree with HEAD as its baseline, and HEAD still names the old
  // commit here. Had the branch moved first, baseline and target would be equal and the old files
  // would look like local edits.
  if (int code = git_checkout_tree(repository, commit.get(), &checkout); code != 0) return git::failure(code);

  std::string local_name = "refs/heads/" + branch;
  git::Reference local, moved;
  if (int code = git::make(local, git_reference_lookup, repository, local_name.c_str()); code != 0) {
    return git::failure(code);
  }
  // libgit2 refuses this update if the branch changed after local was looked up, so a commit made
  // meanwhile is not lost. By now the work tree already holds the target's files, so a failure
  // here leaves them ahead of the branch.
  if (int code = git::make(moved, git_reference_set_target, local.get(), target, "Fast-forward pull"); code != 0) {
    return git::failure(code);
  }
  // A full name below refs/heads/ keeps HEAD attached to the branch; git_repository_set_head
  // detaches it for other kinds of reference.
  if (int code = git_repository_set_head(repository, local_name.c_str()); code != 0) return git::failure(code);
  return {};
}

// Leaves the merge open: git_merge updates index and work tree and records the incoming commit,
// but creates no commit. Conflicts are not an error here, so success can still mean files to
// resolve.
Result<void> merge_pending(git_repository* repository, git_annotated_commit* incoming) {
  git_merge_options merge;
  git_merge_options_init(&merge, GIT_MERGE_OPTIONS_VERSION);
  git_checkout_options checkout;
  git_checkout_options_init(&checkout, GIT_CHECKOUT_OPTIONS_VERSION);
  // ALLOW_CONFLICTS lets the files that merge go through even when others conflict, and the
  // conflicting ones get the usual marker blocks. SAFE still refuses to overwrite local edits.
  checkout.checkout_strategy = GIT_CHECKOUT_SAFE | GIT_CHECKOUT_ALLOW_CONFLICTS | GIT_CHECKOUT_CONFLICT_STYLE_MERGE;
  const git_annotated_commit* heads[] = {incoming};
  git::clear_error();
  if (int code = git_merge(repository, heads, 1, &merge, &checkout); code != 0) return git::failure(code);
  return {};
}

}  // namespace

Result<VersionControlStatus> vcs_fetch(const std::string& path, const TokenSource& token,
                                       const ProgressSink& progress) {
  // A fetch does not need the current branch, so it skips open_branch_and_origin and can run
  // before HEAD resolves.
  auto opened = open_universe(path);
  if (!opened) return fail(opened.error());
  auto origin = find_origin(opened->repository.get(), "Configure an origin remote before fetching.");
  if (!origin) return fail(origin.error());
  if (auto fetched = fetch_origin(origin->get(), token, "fetch", progress); !fetched) {
    return fail(fetched.error());
  }
  return status_of(opened->repository.get(), opened->root);
}

Result<VersionControlStatus> vcs_pull(const std::string& path, const TokenSource& token,
                                      const ProgressSink& progress) {
  auto prepared = open_branch_and_origin(path, "Configure an origin remote before pulling.");
  if (!prepared) return fail(prepared.error());
  // These three refer into prepared, which must stay alive and unmoved until the function returns.
  git_repository* repository = prepared->opened.repository.get();
  const std::string& branch = prepared->branch;
  const std::filesystem::path& root = prepared->opened.root;
  if (auto fetched = fetch_origin(prepared->origin.get(), token, "pull", progress); !fetched) {
    return fail(fetched.error());
  }

  // For the branch main and the remote origin this is refs/remotes/origin/main. It is looked up
  // after the fetch, so a branch that has just appeared on the remote is found.
  std::string tracking_name = fmt::format("refs/remotes/{}/{}", kRemoteName, branch);
  git::Reference tracking;
  if (git::make(tracking, git_reference_lookup, repository, tracking_name.c_str()) != 0) {
    git::clear_error();
    return fail("The remote does not contain the current branch.");
  }
  git::AnnotatedCommit incoming;
  git::clear_error();
  if (int code = git::make(incoming, git_annotated_commit_from_ref, repository, tracking.get()); code != 0) {
    return git::failure(code);
  }
  git_merge_analysis_t analysis{};
  git_merge_preference_t preference{};
  const git_annotated_commit* heads[] = {incoming.get()};
  if (int code = git_merge_analysis(&analysis, &preference, repository, heads, 1); code != 0) {
    return git::failure(code);
  }

  // The order of these tests matters: libgit2 sets NORMAL together with FASTFORWARD when the
  // branch can simply move, so testing NORMAL first would start a merge where none is needed.
  if (analysis & GIT_MERGE_ANALYSIS_UP_TO_DATE) return status_of(repository, root);
  if (analysis & GIT_MERGE_ANALYSIS_FASTFORWARD) {
    auto moved = fast_forward(repository, branch, git_annotated_commit_id(incoming.get()));
    if (!moved) return fail(moved.error());
    return status_of(repository, root);
  }
  if (analysis & GIT_MERGE_ANALYSIS_NORMAL) {
    if (auto merged = merge_pending(repository, incoming.get()); !merged) return fail(merged.error());
    return status_of(repository, root);
  }
  // Reached when the analysis sets none of the three bits, which means libgit2 sees no way to
  // merge.
  return fail("Git cannot merge the remote into the current branch automatically.");
}

Result<VersionControlStatus> vcs_push(const std::string& path, const TokenSource& token,
                                      const ProgressSink& progress) {
  auto prepared = open_branch_and_origin(path, "Configure an origin remote before pushing.");
  if (!prepared) return fail(prepared.error());

  // Pushes the branch to the same name on the remote, main to main for example. Without a leading
  // plus sign the push is not forced, so diverged remote history is not overwritten.
  std::string refspec = fmt::format("refs/heads/{0}:refs/heads/{0}", prepared->branch);
  // git_strarray wants mutable char pointers and does not copy them, so refspec has to outlive the
  // push.
  char* refspec_text = refspec.data();
  git_strarray refspecs{&refspec_text, 1};
  RemoteSession session = open_remote_session(token, "push", progress);
  git_push_options options = push_options(session);
  git::clear_error();
  if (int code = git_remote_push(prepared->origin.get(), &refspecs, &options); code != 0) return git::failure(code);
  // git_remote_push can return 0 although the server turned down a reference, so the refusals
  // gathered in the session are checked separately. Two of them, a and b, are reported as "a; b".
  if (!session.refused_references.empty()) {
    std::string reasons;
    for (const auto& refused : session.refused_references) reasons += (reasons.empty() ? "" : "; ") + refused;
    git::clear_error();
    git_error_set_str(GIT_ERROR_REFERENCE, ("the remote refused the push of " + reasons).c_str());
    return git::failure(GIT_ERROR);
  }
  return status_of(prepared->opened.repository.get(), prepared->opened.root);
}

}  // namespace vorne::vcs
