#pragma once
// The status record most version-control commands answer with, read afresh from the repository.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/git_handles.hpp"
#include "base/json.hpp"
#include "base/result.hpp"

namespace vorne::vcs {

struct VersionControlFile {
  std::string path;
  std::string status;  // "conflicted", "added", "deleted", "renamed", "modified", "changed"
  bool staged = false;
  bool binary = false;
};

struct VersionControlStatus {
  std::string state;  // "uninitialized", "clean", "changes", "ahead", "behind", "diverged", "conflicted"
  std::optional<std::string> branch;
  std::optional<std::string> remote;
  std::optional<std::string> remote_url;
  std::uint64_t ahead = 0;
  std::uint64_t behind = 0;
  std::vector<VersionControlFile> files;
  std::uint64_t conflicts = 0;
  bool has_repository = true;
  std::optional<std::string> message;
};

void to_json(Json& json, const VersionControlFile& file);
void to_json(Json& json, const VersionControlStatus& status);

// The status of the repository whose work tree is `folder` (canonical); "uninitialized" when
// there is none.
Result<VersionControlStatus> repository_status(const std::filesystem::path& folder);

// The status of an already opened repository.
Result<VersionControlStatus> status_of(git_repository* repository, const std::filesystem::path& folder);

// Whether the first kBinaryCheckBytes of the regular file at `path` hold a zero byte: git decides
// the same way, and a status never reads a large file whole. Links and special files are never read.
inline constexpr size_t kBinaryCheckBytes = 8000;
bool holds_zero_byte(const std::filesystem::path& path);

// A changed path of the status list and its libgit2 status flags.
struct StatusRow {
  std::string path;
  unsigned flags = 0;
};

// The status list of the repository: index against HEAD and work tree against index, one row per
// path, untracked files listed one by one.
Result<std::vector<StatusRow>> status_rows(git_repository* repository);

// The state word for these counts.
std::string derive_state(std::uint64_t conflicts, std::uint64_t ahead, std::uint64_t behind, size_t files);

}  // namespace vorne::vcs
