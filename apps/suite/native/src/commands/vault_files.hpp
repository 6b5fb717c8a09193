#pragma once
// Single-file reads and writes of the notes side: text saves with their conflict check, and
// media as Base64 inside the universe folder.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.hpp"
#include "base/result.hpp"
#include "commands/path_rules.hpp"
#include "commands/write_result.hpp"

namespace vorne::commands {

inline constexpr std::size_t kMediaLimitBytes = 10'485'760;
inline constexpr std::string_view kChangedExternally = "File changed externally. Reload before saving.";

// Writes `content` to the file unless its time differs from `expected` (a refusal then, nothing
// written). The write is atomic and happens relative to the opened universe folder.
Result<WriteResult> write_file_checked(const paths::RootedTarget& file, std::string_view content,
                                       std::optional<TimeMs> expected);

// The same for a path outside any universe folder (no confinement).
Result<WriteResult> write_file_checked(const std::filesystem::path& path, std::string_view content,
                                       std::optional<TimeMs> expected);

Result<std::string> read_file_base64(const std::filesystem::path& vault, std::string_view relative);

Result<WriteResult> save_binary_file(const std::filesystem::path& vault, std::string_view relative,
                                     std::string_view base64_content);

}  // namespace vorne::commands
