#pragma once
// File writes shared by every command family: whole-file replacement through a temporary file in
// the same folder, so a failed write never leaves a half-written file behind.
#include <filesystem>
#include <optional>
#include <string_view>

#include "bridge/json.hpp"
#include "bridge/result.hpp"

namespace vorne::fs {

// Writes `bytes` to `target` atomically: temporary file beside the final one, flushed, renamed
// over it. An existing file keeps its mode; a link is followed and its target replaced.
// Creates missing parent folders. The error is the system's error text.
Result<void> write_file_atomic(const std::filesystem::path& target, std::string_view bytes);

// Two-space JSON with a final newline, as every JSON file of the suite is written.
std::string to_json_text(const Json& value);

// Modification time in whole milliseconds since the epoch; nullopt when it cannot be read.
std::optional<TimeMs> modified_ms(const std::filesystem::path& path);

}  // namespace vorne::fs
