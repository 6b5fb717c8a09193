#pragma once
// One result type for every command: the value, or the English sentence the page shows.
#include <expected>
#include <string>
#include <utility>

namespace vorne {

template <class T>
using Result = std::expected<T, std::string>;

inline std::unexpected<std::string> fail(std::string sentence) {
  return std::unexpected<std::string>(std::move(sentence));
}

}  // namespace vorne
