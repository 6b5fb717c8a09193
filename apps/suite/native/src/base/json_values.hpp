#pragma once
// JSON values and files as the suite writes them.
#include <optional>
#include <string>
#include <nlohmann/json.hpp>

namespace vorne::base {

inline nlohmann::ordered_json optional_text(const std::optional<std::string>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// Two-space JSON with a final newline, as every JSON file of the suite is written.
inline std::string to_json_text(const nlohmann::ordered_json& value) { return value.dump(2) + "\n"; }

}  // namespace vorne::base
