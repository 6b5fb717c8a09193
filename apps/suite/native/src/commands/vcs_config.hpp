#pragma once
// The universe's version-control settings file, `.orvanel/version-control.json`.
#include <filesystem>
#include <optional>
#include <string>

#include "base/json.hpp"
#include "base/result.hpp"

namespace vorne::vcs {

struct VersionControlConfig {
  int version = 1;  // 0-255
  std::string provider = "local-git";
  std::optional<std::string> remote_url;
  std::string default_branch = "main";
  std::optional<std::string> last_sync_at;
};

void to_json(Json& json, const VersionControlConfig& config);

// Decodes a config object; the error is the reader's description ("missing field `provider`").
Result<VersionControlConfig> decode_config(const Json& json);

std::filesystem::path config_file(const std::filesystem::path& universe);

// The file's text: two-space JSON, keys in declaration order, one final newline.
std::string config_text(const VersionControlConfig& config);

Result<VersionControlConfig> vcs_read_config(const std::string& path);
Result<void> vcs_save_config(const std::string& path, const VersionControlConfig& config);

}  // namespace vorne::vcs
