#pragma once
// The universe repository's single remote, "origin".
#include <string>

#include "base/result.hpp"
#include "commands/vcs_status.hpp"

namespace vorne::vcs {

inline constexpr const char* kRemoteName = "origin";

// Accepts a remote address unless it is blank or carries credentials before its host.
Result<void> validate_remote_url(const std::string& url);

Result<VersionControlStatus> vcs_set_remote(const std::string& path, const std::string& remote_url);

}  // namespace vorne::vcs
