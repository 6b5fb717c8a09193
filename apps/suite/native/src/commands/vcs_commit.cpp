/*
 * Turns a universe folder into a repository, reports its status and records commits through
 * libgit2. A commit request goes from vcs_commit to commit_tree, which stages the work tree, and
 * on to create_commit, which writes the index as a tree and moves HEAD. Completing a merge enters
 * at create_commit directly with its own index, so the rules on parents, signature and merge state
 * are kept there once. The library's last error is cleared before a run of calls, so that a
 * failure text cannot be a leftover from earlier work.
 */
#include "commands/vcs_commit.hpp"

#include <vector>

#include "base/utf8_text.hpp"
#include "commands/file_io.hpp"
#include "commands/git_error_text.hpp"
#include "commands/path_rules.hpp"
#include "commands/vcs_config.hpp"
#include "commands/vcs_merge.hpp"
#include "commands/vcs_repository.hpp"

namespace vorne::vcs {

// The last line keeps the desktop shell's own build output out of a universe kept beside it.
const char* const kUniverseGitignore =
    "# Orvanel Vorne local and generated files\n"
    ".DS_Store\n"
    "Thumbs.db\n"
    "*.log\n"
    "node_modules/\n"
    "dist/\n"
    ".astro/\n"
    "build/\n";

Result<VersionControlStatus> vcs_status(const std::string& path) {
  auto root = require_root(path);
  if (!root) return fail(root.error());
  return repository_status(*root);
}

// Can be repeated on the same universe: a repository is created only when none opens, and an
// existing `.gitignore` or settings file is kept. A failure part way leaves the finished steps in
// place, and the next call goes on from there.
Result<VersionControlStatus> vcs_init(const std::string& path) {
  auto root = require_root(path);
  if (!root) return fail(root.error());
  if (!open_repository(*root)) {
    git_repository_init_options options;
    git_repository_init_options_init(&options, GIT_REPOSITORY_INIT_OPTIONS_VERSION);
    options.flags = GIT_REPOSITORY_INIT_MKPATH | GIT_REPOSITORY_INIT_EXTERNAL_TEMPLATE;
    // A short name is taken as a branch, so HEAD points to refs/heads/main before that branch has
    // a commit.
    options.initial_head = "main";
    git::Repository created;
    git::clear_error();
    if (int code = git::make(created, git_repository_init_ext, root->c_str(), &options); code != 0) {
      return git::failure(code);
    }
  }

  // Both files are written relative to the opened universe folder: a link in their place that
  // leads out of the universe is refused, never written through.
  auto universe = paths::open_vault(*root);
  if (!universe) return fail(universe.error());
  if (!universe->metadata(".gitignore", true)) {
    if (auto written = universe->replace_file(".gitignore", kUniverseGitignore); !written) return fail(written.error());
  }
  // replace_file takes a path below the opened folder, so the full settings path is cut back to
  // `.orvanel/version-control.json`.
  const auto settings = config_file(*root).lexically_relative(*root);
  if (!universe->metadata(settings, true)) {
    if (auto written = universe->replace_file(settings, config_text(VersionControlConfig{})); !written) {
      return fail(written.error());
    }
  }
  return repository_status(*root);
}

Result<void> commit_tree(git_repository* repository, const std::string& message) {
  git::Index index;
  git::clear_error();
  if (int code = git::make(index, git_repository_index, repository); code != 0) return git::failure(code);
  // Checked on the index as loaded: staging the work tree first would stage the conflict markers
  // and silently end the conflicts.
  if (git_index_has_conflicts(index.get())) return fail("Resolve all conflicts before creating a commit.");
  // The library takes patterns as pointers to non-const characters, so this one sits in a writable
  // local array that lives until the call returns.
  char everything[] = ".";
  char* pathspec_text[] = {everything};
  git_strarray pathspec{pathspec_text, 1};
  if (int code = git_index_add_all(index.get(), &pathspec, GIT_INDEX_ADD_DEFAULT, nullptr, nullptr); code != 0) {
    return git::failure(code);
  }
  // Saves the staged entries to the index file. Without it the commit would still get its tree
  // from the index in memory, but the next reader of the file would see the old entries.
  if (int code = git_index_write(index.get()); code != 0) return git::failure(code);

  return create_commit(repository, index.get(), message, CommitKind::commit);
}

// HEAD moves only in git_commit_create, so a failure before that leaves the branch where it was,
// with at most some unreferenced objects written. The index must be free of conflicts, since the
// library cannot write a conflicted one as a tree.
Result<void> create_commit(git_repository* repository, git_index* index, const std::string& message, CommitKind kind) {
  const bool merge = kind == CommitKind::merge;
  git_oid tree_id;
  git::Tree tree;
  git::clear_error();
  if (int code = git_index_write_tree(&tree_id, index); code != 0) return git::failure(code);
  if (int code = git::make(tree, git_tree_lookup, repository, &tree_id); code != 0) return git::failure(code);

  git::Signature signature;
  if (git::make(signature, git_signature_default, repository) != 0) {
    git::clear_error();
    return fail(merge ? "Configure user.name and user.email in Git before creating a merge commit."
                      : "Configure user.name and user.email in Git before creating a commit.");
  }

  // HEAD's commit is the first parent: required for a merge, absent before the first commit.
  std::vector<const git_commit*> parents;
  // Both handles are declared outside the branch because `parents` keeps a bare pointer to the
  // commit that head_commit owns, and it is used until the new commit is written.
  git::Reference head;
  git::Object head_commit;
  if (int code = git::make(head, git_repository_head, repository); code == 0) {
    code = git::make(head_commit, git_reference_peel, head.get(), GIT_OBJECT_COMMIT);
    if (code != 0 && merge) return git::failure(code);
    if (code == 0) parents.push_back(reinterpret_cast<const git_commit*>(head_commit.get()));
  } else if (merge) {
    return git::failure(code);
  }
  git::clear_error();
  // As `git commit` does: a merge waiting for its commit becomes this commit's second parent.
  std::optional<git::Commit> merge_head;
  // Looked up only when HEAD gave a parent, so the merge head cannot end up in first place.
  if (!parents.empty()) merge_head = pending_merge_head(repository);
  if (merge && !merge_head) return fail("The repository has no pending merge head.");
  if (merge_head) parents.push_back(merge_head->get());

  git_oid commit_id;
  // Naming HEAD makes the library move the current branch to the new commit, and it refuses when
  // the first parent is not the branch's tip. The parent count is 0 for a first commit, 1 for an
  // ordinary one and 2 with a pending merge.
  if (int code = git_commit_create(&commit_id, repository, "HEAD", signature.get(), signature.get(), nullptr,
                                   message.c_str(), tree.get(), parents.size(), parents.data());
      code != 0) {
    return git::failure(code);
  }
  // Must follow the commit: clearing the merge state earlier would lose the second parent if the
  // commit then failed.
  if (merge_head) {
    if (int code = git_repository_state_cleanup(repository); code != 0) return git::failure(code);
  }
  return {};
}

// A message of white space alone counts as empty and is refused before the folder is looked at.
Result<VersionControlStatus> vcs_commit(const std::string& path, const std::string& message) {
  std::string trimmed = std::string(text::trim(message));
  if (trimmed.empty()) return fail("A commit message is required.");
  auto root = require_root(path);
  if (!root) return fail(root.error());
  auto repository = open_repository(*root);
  if (!repository) return fail(repository.error());
  if (auto committed = commit_tree(repository->get(), trimmed); !committed) return fail(committed.error());
  return status_of(repository->get(), *root);
}

}  // namespace vorne::vcs
