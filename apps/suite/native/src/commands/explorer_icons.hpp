#pragma once
// The explorer's per-path custom icons, stored in the universe, and the
// universe's theme files.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.hpp"
#include "base/result.hpp"

namespace vorne::commands {

inline constexpr std::string_view kIconsFileRelative = ".orvanel/.halvenmoor/explorer-icons.json";
inline constexpr std::string_view kIconsFileNotFound = "Icons file not found";

// Never a command error: the page turns every failure into an empty map.
struct ExplorerIconsResponse {
  bool ok = false;
  std::optional<std::string> content;
  std::optional<std::string> message;
};
void to_json(Json& json, const ExplorerIconsResponse& response);

ExplorerIconsResponse read_explorer_icons(const std::filesystem::path& vault);
ExplorerIconsResponse save_explorer_icons(const std::filesystem::path& vault, std::string_view content);

struct ThemeManifest {
  std::string name;
  std::string relative_path;
  std::string absolute_path;
  std::string content;
  std::string kind;
};
void to_json(Json& json, const ThemeManifest& theme);

// The ".css" and ".json" files directly inside `.orvanel/themes`, sorted by
// name.
Result<std::vector<ThemeManifest>> list_theme_files(const std::filesystem::path& vault);

}  // namespace vorne::commands
