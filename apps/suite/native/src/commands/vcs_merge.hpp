#pragma once
// Conflicts a merge left in the index, resolving them one file at a time, and the merge commit.
#include <optional>
#include <string>
#include <vector>

#include "base/git_handles.hpp"
#include "base/json.hpp"
#include "base/result.hpp"
#include "commands/vcs_status.hpp"

namespace vorne::vcs {

struct VersionControlConflict {
  std::string path;
  bool binary = false;
  std::optional<std::string> base;
  std::optional<std::string> local;
  std::optional<std::string> remote;
};

struct ResolveConflictRequest {
  std::string path;
  std::string strategy;  // "local", "remote" or "manual"
  std::optional<std::string> content;
};

void to_json(Json& json, const VersionControlConflict& conflict);
Result<ResolveConflictRequest> decode_resolve_request(const Json& json);

Result<std::vector<VersionControlConflict>> conflict_list(git_repository* repository);

// The commit named by MERGE_HEAD, when a merge is pending and the file holds exactly one known id.
std::optional<git::Commit> pending_merge_head(git_repository* repository);

Result<std::vector<VersionControlConflict>> vcs_conflicts(const std::string& path);
Result<std::vector<VersionControlConflict>> vcs_resolve_conflict(const std::string& path,
                                                                 const ResolveConflictRequest& request);
Result<VersionControlStatus> vcs_complete_merge(const std::string& path, const std::string& message);

}  // namespace vorne::vcs
