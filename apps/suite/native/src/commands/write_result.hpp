#pragma once
// The answer of every notes write: success, or a refusal the user can act on (the target changed
// on disk or already exists), carrying the target's current modification time.
#include <filesystem>
#include <optional>
#include <string>

#include "base/json.hpp"

namespace vorne::commands {

struct WriteResult {
  bool ok = true;
  std::string path;
  std::optional<TimeMs> modified_ms;
  std::optional<std::string> message;
};

// Success for `path`, with its modification time read now.
WriteResult written(const std::filesystem::path& path);
// A refusal about `path`, with its current modification time.
WriteResult refused(const std::filesystem::path& path, std::string message);

void to_json(Json& json, const WriteResult& result);

}  // namespace vorne::commands
