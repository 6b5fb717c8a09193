#pragma once
// The host's whole configuration, built into the program. Values that belong to whoever publishes
// releases (identifier, update endpoint and key, feedback form) are settings of the build.
#include <string>
#include <vector>

#include "base/result.hpp"

namespace vorne::config {

struct SemanticVersion {
  unsigned major = 0, minor = 0, patch = 0;
  std::string pre_release;  // empty for a release
  auto operator<=>(const SemanticVersion&) const = default;
};

Result<SemanticVersion> parse_semantic_version(const std::string& text);
// Semantic-version precedence (a pre-release sorts before its release).
bool is_newer(const SemanticVersion& candidate, const SemanticVersion& current);

struct WindowConfig {
  std::string label = "main";
  std::string url = "index.html";
  std::string title;
  int width = 1440, height = 920;
  int min_width = 1100, min_height = 720;
  bool centred = true;
};

struct UpdaterConfig {
  std::vector<std::string> endpoints;  // empty: updating is off
  std::string pubkey;                  // Base64 of the minisign key file; empty: updating is off
  std::string windows_install_mode = "passive";
  bool enabled() const { return !endpoints.empty() && !endpoints.front().empty() && !pubkey.empty(); }
};

struct AppConfig {
  std::string product_name = "Orvanel Vorne";
  std::string version_text = "0.2.0";
  SemanticVersion version;
  std::string identifier;
  std::string package_name = "orvanel-vorne-suite";
  std::string package_description = "Private Orvanel Vorne desktop suite.";
  WindowConfig window;
  std::vector<std::string> asset_scope;  // glob patterns with $HOME unexpanded
  std::string dev_url = "http://127.0.0.1:5180";
  UpdaterConfig updater;
  std::string feedback_form_url;
};

// Builds the configuration from the compiled-in values; fails only on a malformed value.
Result<AppConfig> build_app_config();

}  // namespace vorne::config
