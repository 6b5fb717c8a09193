#pragma once
// Media of a universe for the story editor: the canon assets the universe already holds (every file
// outside the data folder), and files imported into `.orvanel/assets/<kind>/` under a free name.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/beneath.hpp"
#include "base/json.hpp"
#include "base/result.hpp"

namespace vorne::platform {
class Dialogs;
}

namespace vorne::commands {

struct AssetMetadata {
  std::string name;
  std::string path;
  std::string_view kind;
  std::optional<std::string> extension;
  std::optional<std::uint64_t> size;
};

// The reply, moving the texts instead of copying them (a universe may hold many files).
Json assets_json(std::vector<AssetMetadata>&& assets);

inline constexpr std::string_view kNotAUniverseFolder = "Universe path must be an existing directory.";

// document, image, video, audio or other, by the extension of the path's file name.
std::string_view asset_kind(const std::filesystem::path& path);

// The record of the file at `path`, named relative to `universe`; `size` is null when its
// metadata cannot be read.
AssetMetadata asset_metadata(const std::filesystem::path& universe, const std::filesystem::path& path);

// Every file outside the data folder (and outside version-control data), sorted by path. Reads
// directory entries and metadata only, and only inside the universe.
std::vector<AssetMetadata> walk_canon_assets(const base::Beneath& universe);
Result<std::vector<AssetMetadata>> index_canon_assets(const std::filesystem::path& universe);

// Copies of the files the user picks, in the order picked; a cancel is an empty list.
Result<std::vector<AssetMetadata>> import_universe_assets(const std::filesystem::path& universe,
                                                          platform::Dialogs& dialogs);

// One picked png or jpeg copied into the image folder; anything else (or a cancel) is an empty list.
Result<std::vector<AssetMetadata>> import_scene_images(const std::filesystem::path& universe,
                                                       platform::Dialogs& dialogs);

}  // namespace vorne::commands
