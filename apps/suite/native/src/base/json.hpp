#pragma once
// Records go back to the page with their keys in declaration order.
#include <cstdint>
#include <optional>
#include <nlohmann/json.hpp>

namespace vorne {

using Json = nlohmann::ordered_json;

// Modification times travel as whole milliseconds; held wider in the back end.
using TimeMs = unsigned __int128;

inline Json json_time(const std::optional<TimeMs>& ms) {
  if (!ms) return nullptr;
  return static_cast<std::uint64_t>(*ms);
}

}  // namespace vorne
