#pragma once
// Fetch, pull (fast-forward or merge) and push against the remote "origin".
#include <string>

#include "bridge/result.hpp"
#include "commands/vcs_credentials.hpp"
#include "commands/vcs_status.hpp"

namespace vorne::vcs {

Result<VersionControlStatus> vcs_fetch(const std::string& path, const TokenSource& token);
Result<VersionControlStatus> vcs_pull(const std::string& path, const TokenSource& token);
Result<VersionControlStatus> vcs_push(const std::string& path, const TokenSource& token);

}  // namespace vorne::vcs
