#pragma once
// The explorer's file operations inside a universe folder: create a folder, rename, move,
// duplicate, move to the Trash, and reveal an item or the universe in the file manager.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "commands/write_result.hpp"

namespace vorne::platform {
class Opener;
class Trash;
}  // namespace vorne::platform

namespace vorne::commands {

inline constexpr std::string_view kTargetExists = "Target path already exists.";

Result<WriteResult> create_folder(const std::filesystem::path& vault, std::string_view relative);

Result<WriteResult> rename_path(const std::filesystem::path& vault, std::string_view relative,
                                std::string_view new_name);

Result<WriteResult> move_path(const std::filesystem::path& vault, std::string_view from_relative,
                              std::string_view to_folder_relative);

Result<WriteResult> duplicate_path(const std::filesystem::path& vault, std::string_view relative,
                                   const std::optional<std::string>& target_name);

Result<WriteResult> trash_path(const std::filesystem::path& vault, std::string_view relative, bool require_empty,
                               platform::Trash& trash);

Result<WriteResult> reveal_path(const std::filesystem::path& path, platform::Opener& opener);

Result<WriteResult> reveal_vault(const std::filesystem::path& vault, platform::Opener& opener);

}  // namespace vorne::commands
