#pragma once
// Putting a universe under version control, and committing every local change.
#include <filesystem>
#include <string>

#include "base/result.hpp"
#include "base/git_handles.hpp"
#include "commands/vcs_status.hpp"

namespace vorne::vcs {

// The `.gitignore` that `vcs_init` writes into a universe that has none.
extern const char* const kUniverseGitignore;

Result<VersionControlStatus> vcs_status(const std::string& path);
Result<VersionControlStatus> vcs_init(const std::string& path);
Result<VersionControlStatus> vcs_commit(const std::string& path, const std::string& message);

// Stages the whole work tree and commits it with `message` (already trimmed). A pending merge
// without conflicts becomes the commit's second parent and its state is cleared.
Result<void> commit_tree(git_repository* repository, const std::string& message);

enum class CommitKind { commit, merge };

// Commits the index as it stands on HEAD with `message` (already trimmed). HEAD's commit is the
// first parent (none before the first commit), a pending merge head the second; `merge` requires
// both and words its signature refusal for a merge commit. A pending merge state is cleared.
Result<void> create_commit(git_repository* repository, git_index* index, const std::string& message, CommitKind kind);

}  // namespace vorne::vcs
