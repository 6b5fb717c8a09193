#pragma once
// JSON values and files as the suite writes them.
#include <optional>
#include <string>

#include "base/json.hpp"

namespace vorne::base {

inline Json optional_text(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }

// Two-space JSON with a final newline, as every JSON file of the suite is written.
inline std::string to_json_text(const Json& value) { return value.dump(2) + "\n"; }

}  // namespace vorne::base
