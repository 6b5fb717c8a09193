#pragma once
// File writes shared by every command family: whole-file replacement through a temporary file in
// the same folder, so a failed write never leaves a half-written file behind.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/json.hpp"
#include "bridge/result.hpp"

namespace vorne::fs {

// Writes `bytes` to `target` atomically: temporary file beside the final one, flushed, renamed
// over it. An existing file keeps its mode; a link is followed and its target replaced.
// Creates missing parent folders. The error is the system's error text.
Result<void> write_file_atomic(const std::filesystem::path& target, std::string_view bytes);

// Copies the regular file `source` byte for byte to `target` the same way (streamed, not held in
// memory); the copy takes the source's mode.
Result<void> copy_file_atomic(const std::filesystem::path& source, const std::filesystem::path& target);

// Reads a whole file (links followed). The error is the system's error text.
Result<std::string> read_file_bytes(const std::filesystem::path& path);

enum class RenameOutcome { renamed, target_exists };

// Renames without ever replacing an existing entry: the kernel refuses an existing target in the
// same step, so a file created meanwhile is never overwritten.
Result<RenameOutcome> rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Two-space JSON with a final newline, as every JSON file of the suite is written.
std::string to_json_text(const Json& value);

// Modification time in whole milliseconds since the epoch (links followed); nullopt when it cannot
// be read or lies before the epoch.
std::optional<TimeMs> modified_ms(const std::filesystem::path& path);

// The system's sentence for an errno value ("Permission denied").
std::string error_text(int error);

}  // namespace vorne::fs
