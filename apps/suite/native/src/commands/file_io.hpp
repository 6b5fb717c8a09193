#pragma once
// File work of the command families, by path. The descriptor-level work lives in the base layer
// (base/files.hpp, base/beneath.hpp); these names stay for the commands written against them.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/beneath.hpp"
#include "base/files.hpp"
#include "base/json.hpp"
#include "base/json_values.hpp"
#include "base/result.hpp"

namespace vorne::fs {

using base::copy_file_atomic;
using base::error_text;
using base::read_file_bytes;
using base::RenameOutcome;
using base::write_file_atomic;

// Renames without ever replacing an existing entry: the kernel refuses an existing target in the
// same step, so a file created meanwhile is never overwritten.
Result<RenameOutcome> rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

using base::to_json_text;

// Modification time in whole milliseconds since the epoch (links followed); nullopt when it cannot
// be read or lies before the epoch.
inline std::optional<TimeMs> modified_ms(const std::filesystem::path& path) { return base::modified_ms(path); }

}  // namespace vorne::fs
