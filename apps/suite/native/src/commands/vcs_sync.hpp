#pragma once
// Fetch, pull (fast-forward or merge) and push against the remote "origin".
#include <string>

#include "base/result.hpp"
#include "commands/vcs_credentials.hpp"
#include "commands/vcs_status.hpp"

namespace vorne::vcs {

// `progress` receives the transfer's reports (see ProgressSink); it may be empty.
Result<VersionControlStatus> vcs_fetch(const std::string& path, const TokenSource& token,
                                       const ProgressSink& progress = {});
Result<VersionControlStatus> vcs_pull(const std::string& path, const TokenSource& token,
                                      const ProgressSink& progress = {});
Result<VersionControlStatus> vcs_push(const std::string& path, const TokenSource& token,
                                      const ProgressSink& progress = {});

}  // namespace vorne::vcs
