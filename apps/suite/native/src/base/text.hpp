#pragma once
// Small text operations every layer uses.
#include <string>
#include <string_view>

namespace vorne::base {

// Every occurrence of `from` replaced by `to`, left to right; a replacement is never rescanned.
void replace_all(std::string& text, std::string_view from, std::string_view to);

// ASCII letters lower-cased; every other byte kept.
std::string ascii_lower(std::string_view text);

// Whether `text` holds no NUL byte (a C path would be cut there).
inline bool free_of_nul(std::string_view text) { return text.find('\0') == std::string_view::npos; }

}  // namespace vorne::base
